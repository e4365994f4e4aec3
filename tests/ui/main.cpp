// The GUI tests need one application object for the whole run, on the offscreen platform.
#include "platform/FileReplacement.h"
#include "ui/game/SamplePictures.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    InstallPlatformFileReplacement();
    // No window shows the game's sample pictures on its empty board but where a test asks for
    // them: their previews would be decodes of their own beside those a test counts.
    PointSamplePicturesAt("/nonexistent/mosavel-test-samples/");
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
