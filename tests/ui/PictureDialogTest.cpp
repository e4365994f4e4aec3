// The picture dialog: the sample pictures as a place of their own beside the player's pictures,
// the list's columns whole, previews of the file under the selection decoded in the background,
// the first opening in the samples; the game dialogs' offered name selected, and a game file
// whose name is no UTF-8 chosen in the dialog.
#include "GameWindowFixture.h"

#include "ui/game/FileDialog.h"
#include "ui/game/GameFilesDirectory.h"
#include "ui/game/GameTexts.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QFile>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTreeView>
#include <QUrl>

#include <algorithm>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace GameWindowTest;

namespace {
QString SamplesFolder()
{
    return QDir::cleanPath(QString::fromStdString(GetSamplePicturesDirectory()));
}

// The preview's picture in logical pixels; empty while there is none.
QSize Previewed(const QFileDialog* dialog)
{
    const auto* preview = dialog->findChild<QLabel*>("PicturePreview");
    if (!preview || preview->pixmap().isNull())
        return {};
    return preview->pixmap().size() / preview->pixmap().devicePixelRatio();
}

// The fit keeps the proportions and rounds down: 300 x 900 in a box of 200 x 200 is scaled by
// 200/900, and the width of 66.7 becomes 66.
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
    // A file without a preview is no error for the player, so nothing may have been reported.
    EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(GameWindow, picture_dialog_names_the_samples_place_and_shows_every_name_and_column_whole)
{
    ASSERT_TRUE(QDir(SamplesFolder()).exists()) << "the build draws the samples beside the program";
    QList<QUrl> places;
    QString samplesName;
    int samplesWidth = 0, picturesWidth = 0;
    bool placesWhole = true, columnsWhole = false, dialogOnScreen = false;
    answerFileDialog = [&](QFileDialog* dialog) {
        places = dialog->sidebarUrls();
        auto* sideBar = dialog->findChild<QListView*>("sidebar");
        auto* details = dialog->findChild<QTreeView*>("treeView");
        if (!sideBar || !details) {
            ADD_FAILURE() << "not Qt's widget dialog";
            dialog->reject();
            return;
        }
        // Every column fits its texts (the samples' sizes, "457.59 KiB"), and the list shows
        // them all unless the dialog already takes the screen's whole width.
        const auto columnsFit = [&] {
            if (details->model()->rowCount(details->rootIndex()) < 4)
                return false;  // the samples' folder is still being read
            const QModelIndex folder = details->rootIndex();
            for (int column = 1; column < details->header()->count(); ++column) {
                int wanted = details->header()->sectionSizeHint(column);
                for (int row = 0; row < details->model()->rowCount(folder); ++row)
                    wanted = std::max(wanted, details->sizeHintForIndex(details->model()->index(row, column, folder)).width());
                if (details->columnWidth(column) < wanted)
                    return false;
            }
            return details->header()->length() <= details->viewport()->width() ||
                   dialog->frameGeometry().width() >= dialog->screen()->availableGeometry().width();
        };
        // The answer never returns with the dialog open: the watch would answer it again.
        columnsWhole = QTest::qWaitFor(columnsFit, 5000);
        for (int row = 0; row < sideBar->model()->rowCount(); ++row) {
            const QModelIndex index = sideBar->model()->index(row, 0);
            QStyleOptionViewItem option;
            option.initFrom(sideBar);
            const int width = sideBar->itemDelegate()->sizeHint(option, index).width();
            placesWhole = placesWhole && width <= sideBar->viewport()->width();
            const QString folder = QDir::cleanPath(index.data(Qt::UserRole + 1).toUrl().toLocalFile());
            if (folder == SamplesFolder()) {
                samplesName = index.data(Qt::AccessibleTextRole).toString();
                samplesWidth = width;
            } else if (folder == QDir::cleanPath(QDir::homePath() + "/Pictures")) {
                picturesWidth = width;
            }
        }
        dialogOnScreen = dialog->screen()->availableGeometry().contains(dialog->frameGeometry());
        dialog->reject();
    };
    form->LoadPictureMenuClick();
    ASSERT_EQ(fileDialogsShown, 1);
    EXPECT_TRUE(places.contains(QUrl::fromLocalFile(SamplesFolder())));
    EXPECT_TRUE(places.contains(QUrl::fromLocalFile(QDir::cleanPath(QDir::homePath() + "/Pictures"))));
    EXPECT_EQ(samplesName, SamplePicturesPlace);
    // Painted under its own name, which is longer than the player's "Pictures" beside it.
    EXPECT_GT(samplesWidth, picturesWidth);
    EXPECT_TRUE(placesWhole) << "a place's name is cut";
    EXPECT_TRUE(columnsWhole);
    EXPECT_TRUE(dialogOnScreen);
}

TEST_F(GameWindow, picture_dialog_opens_in_the_samples_until_a_first_picture_was_loaded)
{
    QStringList opened;
    answerFileDialog = [&](QFileDialog* dialog) {
        opened << QDir::cleanPath(dialog->directory().absolutePath());
        dialog->reject();
    };
    ASSERT_EQ(form->PictureTitle, NoPictureTitle()) << "a new window names no picture";
    form->LoadPictureMenuClick();
    LoadGradient();
    form->LoadPictureMenuClick();
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[0], SamplesFolder());
    EXPECT_EQ(opened[1], QDir::cleanPath(folder.path())) << "the folder of the picture loaded last";
}

TEST_F(GameWindow, preview_follows_the_selection_and_is_decoded_off_the_window_thread)
{
    const std::string wide = WritePicture("Wide.png", GradientPicture(800, 600));
    const std::string tall = WritePicture("Tall.png", GradientPicture(300, 900));
    form->PictureTitle = wide;
    QSize offered, atOnce, later;
    answerFileDialog = [&](QFileDialog* dialog) {
        // The offered name is selected once its folder is read: its preview shows with no click.
        // A preview that never comes is caught by the checks of `offered` below.
        (void)QTest::qWaitFor([&] { return !Previewed(dialog).isEmpty(); }, 5000);
        offered = Previewed(dialog);
        // The list's cursor moves to another file: the call returns before its picture is
        // decoded, which the worker hands back.
        emit dialog->currentChanged(QString::fromStdString(tall));
        atOnce = Previewed(dialog);
        (void)QTest::qWaitFor([&] { return !Previewed(dialog).isEmpty(); }, 5000);
        later = Previewed(dialog);
        dialog->reject();
    };
    form->LoadPictureMenuClick();
    ASSERT_EQ(fileDialogsShown, 1);
    EXPECT_EQ(offered, QSize(200, 150));
    EXPECT_TRUE(atOnce.isEmpty()) << "decoded on the window's thread";
    EXPECT_EQ(later, QSize(66, 200));
}

TEST_F(GameWindow, a_reopened_game_dialog_selects_its_offered_name_so_that_typing_replaces_it)
{
    LoadGradient();
    form->SaveGameDialog->FileName = folder.filePath("Lake.mvg").toStdString();
    QString selected, typed;
    answerFileDialog = [&](QFileDialog* dialog) {
        if (auto* name = dialog->findChild<QLineEdit*>("fileNameEdit")) {
            (void)QTest::qWaitFor([&] { return name->selectedText() == "Lake.mvg"; }, 5000);  // checked below
            selected = name->selectedText();
            QTest::keyClicks(name, "River.mvg");
            typed = name->text();
        }
        dialog->reject();
    };
    form->SaveGameMenuClick();
    ASSERT_EQ(fileDialogsShown, 1);
    EXPECT_EQ(selected, "Lake.mvg");
    EXPECT_EQ(typed, "River.mvg");
}

#ifndef _WIN32
// Linux file names are bytes; Windows names are UTF-16 and cannot be invalid this way.
// A file whose name is the bytes given, which need not be UTF-8.
bool WriteFileNamed(const QByteArray& name, const QByteArray& bytes)
{
    const int file = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const bool written = file >= 0 && ::write(file, bytes.constData(), std::size_t(bytes.size())) == bytes.size();
    return file >= 0 && ::close(file) == 0 && written;
}

TEST_F(GameWindow, a_game_file_named_in_latin1_handed_back_by_the_dialog_opens)
{
    LoadGradient();
    form->RandomizeMenuClick();
    const std::string saved = folder.filePath("Saved.mvg").toStdString();
    form->SaveGameTo(saved);
    QFile savedFile(QString::fromStdString(saved));
    ASSERT_TRUE(savedFile.open(QIODevice::ReadOnly));
    const QByteArray game = savedFile.readAll();
    const QByteArray latin1 = QFile::encodeName(folder.path()) + "/caf\xe9.mvg";
    ASSERT_TRUE(WriteFileNamed(latin1, game));
    struct TRemoved {
        QByteArray name;
        ~TRemoved() { ::unlink(name.constData()); }  // Qt's removal of the folder cannot name it
    } removed{latin1};
    form->LoadGameDialog->FileName = saved;
    form->LastGameTitle.clear();
    QStringList refusals;
    QTimer refusalWatch;
    refusalWatch.setInterval(10);
    QObject::connect(&refusalWatch, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            refusals << box->text();
            box->reject();
        }
    });
    refusalWatch.start();
    // Qt's own dialog lists no name that is no UTF-8 (its directory listing skips them); a
    // native one (GTK) lists it and hands it back as text, U+FFFD for the Latin-1 byte, as this
    // answer does.
    const QString shown = QFile::decodeName(latin1);
    ASSERT_TRUE(shown.contains(QChar::ReplacementCharacter));
    answerFileDialog = [&](QFileDialog* dialog) {
        dialog->selectFile(shown);
        QMetaObject::invokeMethod(dialog, "accept");
        if (dialog->isVisible())
            dialog->reject();
    };
    form->LoadGameMenuClick();
    WaitForLoads(*form);
    refusalWatch.stop();
    ASSERT_EQ(fileDialogsShown, 1);
    EXPECT_TRUE(refusals.isEmpty()) << refusals.join('\n').toStdString();
    EXPECT_TRUE(dialogs.errors.empty()) << (dialogs.errors.empty() ? "" : dialogs.errors.front().contextText);
    EXPECT_EQ(form->LoadGameDialog->FileName, latin1.toStdString());
    EXPECT_EQ(form->LastGameTitle, latin1.toStdString()) << "the game was not loaded";
}

TEST(FileOnDisk, a_shown_name_is_the_one_entry_that_shows_so)
{
    QTemporaryDir folder;
    const QByteArray root = QFile::encodeName(folder.path());
    const QByteArray sub = root + "/d\xe9j\xe0";
    ASSERT_EQ(::mkdir(sub.constData(), 0755), 0);
    const QByteArray inSub = sub + "/caf\xe9.mvg";
    const QByteArray twinA = root + "/tw\xe9.mvg", twinB = root + "/tw\xe8.mvg";  // show alike
    const QByteArray plain = root + "/Plain.mvg";
    for (const QByteArray& name : {inSub, twinA, twinB, plain})
        ASSERT_TRUE(WriteFileNamed(name, "x"));
    struct TRemoved {
        QList<QByteArray> names;
        ~TRemoved()
        {
            for (const QByteArray& name : names)
                ::unlink(name.constData());
            ::rmdir(names.first().constData());
        }
    } removed{{sub, inSub, twinA, twinB}};
    const struct {
        const char* name;
        QByteArray onDisk;
        QByteArray expected;  // what the dialog's text is taken for
    } cases[] = {
        {"a UTF-8 name as it is", plain, plain},
        {"folder and file in Latin-1", inSub, inSub},
        {"two entries show alike: the text itself", twinA, QFile::decodeName(twinA).toUtf8()},
        {"missing: the text itself", root + "/gone\xe9.mvg", QFile::decodeName(root + "/gone\xe9.mvg").toUtf8()},
    };
    for (const auto& test : cases)
        EXPECT_EQ(TFileDialog::FileOnDisk(QFile::decodeName(test.onDisk)), test.expected.toStdString()) << test.name;
}
#endif
}  // namespace
