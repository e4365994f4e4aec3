#include "ui/picture/PictureFile.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

// A game file names its picture by any path: what is not a regular file is refused at once,
// without blocking on it or reading without end.
TEST(PictureSpecialFile, fifo_directory_and_device_are_refused_without_blocking)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString fifo = folder.filePath("pipe.jpg");
    ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);

    for (const QString& path : {fifo, folder.path(), QString("/dev/zero")}) {
        TPictureFile file(path);
        EXPECT_FALSE(file.IsReadable()) << path.toStdString();
        EXPECT_EQ(file.Size(), QSize(0, 0)) << path.toStdString();
    }
}
