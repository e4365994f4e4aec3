// The picture dialog: the sample pictures as a place beside the player's pictures, and previews.
#include "GameWindowFixture.h"

#include "platform/Program.h"
#include "ui/game/FileDialog.h"

#include <QDir>
#include <QLabel>
#include <QUrl>

using namespace GameWindowTest;

namespace {
TEST_F(GameWindow, preview_shows_a_picture_fitted_into_its_box_and_nothing_for_other_files)
{
    const struct {
        const char* name;
        std::string path;
        QSize expected;  // empty: no preview
    } cases[] = {
        {"landscape", WritePicture("Wide.png", GradientPicture(800, 600)), {200, 150}},
        {"portrait jpeg", WritePicture("Tall.jpg", GradientPicture(300, 900), "jpg"), {66, 200}},
        {"small, not enlarged", WritePicture("Small.png", GradientPicture(50, 40)), {50, 40}},
        {"text named as a picture", WriteFile("Text.png", "not a picture"), {}},
        {"missing", folder.filePath("Missing.png").toStdString(), {}},
        {"a folder", folder.path().toStdString(), {}},
    };
    for (const auto& test : cases) {
        const QImage preview = TFileDialog::PreviewOf(QString::fromStdString(test.path), QSize(200, 200));
        if (test.expected.isEmpty())
            EXPECT_TRUE(preview.isNull()) << test.name;
        else
            EXPECT_EQ(preview.size(), test.expected) << test.name;
    }
    EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(GameWindow, picture_dialog_offers_the_sample_pictures_and_previews_the_current_file)
{
    const QString samples = QString::fromStdString(GetProgramDirectory() + "Pictures");
    ASSERT_TRUE(QDir(samples).exists()) << "the build draws the samples beside the program";
    const std::string picture = WritePicture("Wide.png", GradientPicture(800, 600));
    QList<QUrl> places;
    QSize previewed;
    answerFileDialog = [&](QFileDialog* dialog) {
        places = dialog->sidebarUrls();
        // The list moves its cursor once its folder is read; the preview follows the cursor.
        emit dialog->currentChanged(QString::fromStdString(picture));
        if (auto* preview = dialog->findChild<QLabel*>("PicturePreview"))
            previewed = preview->pixmap().size() / preview->pixmap().devicePixelRatio();
        dialog->reject();
    };
    form->LoadPictureMenuClick();
    WaitForLoads(*form);
    EXPECT_EQ(fileDialogsShown, 1);
    EXPECT_TRUE(places.contains(QUrl::fromLocalFile(samples)));
    EXPECT_TRUE(places.contains(QUrl::fromLocalFile(QDir::homePath() + "/Pictures")) ||
                places.contains(QUrl::fromLocalFile(QDir::homePath() + "/Pictures/")));
    EXPECT_EQ(previewed, QSize(200, 150));
}
}  // namespace
