// The first minute: the empty board shows the sample pictures, read after the first paint, in
// a grid that fits the board at any size; a click or Enter on one loads it as Load picture
// would with that file; once a picture is on show the board is the game's own.
#include "GameWindowFixture.h"

#include "ui/game/GameTexts.h"
#include "ui/game/SamplePictures.h"

#include <QAction>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QTest>

namespace GameWindowTest {
namespace {
bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 20000)
{
    return QTest::qWaitFor(condition, timeoutMs);
}

class SamplePictures : public GameWindow {
protected:
    SamplePictures()
    {
        samples = folder.filePath("Pictures");
        QDir().mkpath(samples);
        const struct {
            const char* name;
            QSize size;
        } pictures[] = {{"Autumn.png", {800, 600}}, {"Beach.jpg", {1200, 900}}, {"City.png", {600, 800}},
                        {"Dunes.jpg", {1000, 750}}};
        for (const auto& picture : pictures) {
            const QString path = samples + "/" + picture.name;
            EXPECT_TRUE(GradientPicture(picture.size.width(), picture.size.height())
                            .save(path, QFileInfo(path).suffix().toLatin1()));
            paths << path;
        }
        QFile notes(samples + "/Readme.txt");
        EXPECT_TRUE(notes.open(QIODevice::WriteOnly));
        notes.write("not a picture");
        view()->Folder = samples + "/";
    }
    TSamplePictures* view() const { return form->SamplePictures; }
    void ShowAndWaitForSamples()
    {
        form->show();
        ASSERT_TRUE(WaitFor([&] { return view() && view()->Ready(); }));
    }
    // Every preview inside the view, apart from the others, the view inside the board's box.
    void ExpectGridFitsTheBoard() const
    {
        const QRect area = view()->rect();
        EXPECT_TRUE(form->PuzzlePictureGroupBox->rect().contains(view()->geometry()));
        for (int k = 0; k < int(view()->Samples().size()); ++k) {
            const QRect preview = view()->PreviewRect(k);
            EXPECT_FALSE(preview.isEmpty()) << k;
            EXPECT_TRUE(area.contains(preview)) << k;
            for (int other = 0; other < k; ++other)
                EXPECT_FALSE(preview.intersects(view()->PreviewRect(other))) << k << " and " << other;
        }
    }
    void Click(int sample)
    {
        const QPoint centre = view()->PreviewRect(sample).center();
        QTest::mouseClick(view(), Qt::LeftButton, Qt::NoModifier, centre);
    }

    QString samples;
    QStringList paths;
};

TEST_F(SamplePictures, the_empty_board_shows_the_samples_with_their_names_once_the_window_has_painted)
{
    // Nothing is read before the window paints.
    QCoreApplication::processEvents();
    EXPECT_TRUE(view()->Samples().empty());
    EXPECT_FALSE(view()->Ready());

    ShowAndWaitForSamples();
    ASSERT_EQ(view()->Samples().size(), 4u) << "the pictures of the folder, and nothing else";
    const QStringList names = {"Autumn", "Beach", "City", "Dunes"};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(view()->Samples()[size_t(k)].Name, names[k]);
        EXPECT_FALSE(view()->Samples()[size_t(k)].Preview.isNull()) << k;
    }
    EXPECT_TRUE(view()->isVisible());
    ExpectGridFitsTheBoard();
    // The preview of the portrait picture keeps its shape.
    const QRect portrait = view()->PreviewRect(2);
    EXPECT_LT(portrait.width(), portrait.height());
    // What the design shows stays as it is.
    EXPECT_EQ(form->windowTitle().toStdString(), InitialCaption);
    EXPECT_EQ(form->TipsLabel->text().toStdString(), StartTip);
    EXPECT_TRUE(form->PuzzlePictureImage->isHidden());
}

TEST_F(SamplePictures, the_grid_fits_the_board_at_every_size)
{
    ShowAndWaitForSamples();
    for (const QRect workArea : {QRect(0, 0, 800, 600), QRect(0, 0, 1920, 1080), QRect(0, 0, 640, 480)}) {
        form->ArrangeControlsIn(workArea);
        QCoreApplication::processEvents();
        SCOPED_TRACE(workArea.width());
        ExpectGridFitsTheBoard();
    }
}

TEST_F(SamplePictures, a_click_on_a_sample_loads_it_as_load_picture_would)
{
    ShowAndWaitForSamples();
    Click(1);
    ASSERT_TRUE(WaitForLoads(*form));
    ASSERT_TRUE(dialogs.errors.empty()) << dialogs.errors.front().contextText;
    EXPECT_EQ(form->PictureTitle, paths[1].toStdString());
    EXPECT_EQ(form->windowTitle().toStdString(), ProgramTitle);
    EXPECT_EQ(form->TipsLabel->text().toStdString(), RandomizeTip);
    EXPECT_EQ(form->SamplePictures, nullptr) << "the board is the game's now";
    const QImage board = BoardPixels().copy();
    const QImage original = OriginalPixels().copy();
    const std::string saveName = form->SaveGameDialog->FileName;

    // The same file through the command's own load.
    form->LoadGameFromPicture(paths[1].toStdString());
    EXPECT_EQ(BoardPixels(), board);
    EXPECT_EQ(OriginalPixels(), original);
    EXPECT_EQ(form->SaveGameDialog->FileName, saveName);
    EXPECT_TRUE(saveName.ends_with("Beach.mvg")) << saveName;
}

TEST_F(SamplePictures, the_arrow_keys_choose_a_sample_and_enter_loads_it)
{
    ShowAndWaitForSamples();
    view()->setFocus();
    ASSERT_TRUE(WaitFor([&] { return view()->hasFocus(); }, 2000) || QApplication::focusWidget() == view());
    EXPECT_EQ(view()->Current(), 0);
    QTest::keyClick(view(), Qt::Key_Right);
    QTest::keyClick(view(), Qt::Key_Down);
    QTest::keyClick(view(), Qt::Key_Left);
    // Four samples in two rows of two: right, down and left come to the third.
    EXPECT_EQ(view()->Current(), 2);
    QTest::keyClick(view(), Qt::Key_Return);
    ASSERT_TRUE(WaitForLoads(*form));
    ASSERT_TRUE(dialogs.errors.empty()) << dialogs.errors.front().contextText;
    EXPECT_EQ(form->PictureTitle, paths[2].toStdString());
}

TEST_F(SamplePictures, a_window_that_shows_a_picture_shows_no_samples)
{
    LoadGradient();
    EXPECT_EQ(form->SamplePictures, nullptr);
    form->show();
    QCoreApplication::processEvents();
    for (QWidget* child : form->PuzzlePictureGroupBox->findChildren<QWidget*>("SamplePictures"))
        EXPECT_FALSE(child->isVisible());
}

TEST_F(SamplePictures, no_folder_of_samples_leaves_the_board_empty)
{
    view()->Folder = folder.filePath("Nowhere/");
    form->show();
    ASSERT_TRUE(WaitFor([&] { return view()->Ready(); }));
    EXPECT_TRUE(view()->Samples().empty());
    EXPECT_EQ(view()->SampleAt(view()->rect().center()), -1);
}
}  // namespace
}  // namespace GameWindowTest
