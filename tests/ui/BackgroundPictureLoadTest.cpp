// The picture commands read and decode in the background: the window answers meanwhile, the
// result is the window's own load pixel for pixel, a failure is reported with its context,
// and a load asked for meanwhile replaces the one that runs.
#include "GameWindowFixture.h"

#include "core/error/Err.h"
#include "ui/game/GameTexts.h"
#include "ui/picture/PictureFile.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QGroupBox>
#include <QLabel>
#include <QKeyEvent>
#include <QRandomGenerator>

using namespace GameWindowTest;

namespace {
bool WaitFor(const std::function<bool()>& condition)
{
    QDeadlineTimer deadline(30000);
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return condition();
}

// Counts the paints of a window and its controls and the keys that reach them.
class TEventCount : public QObject {
public:
    explicit TEventCount(QWidget* window)
        : Window(window)
    {
        QApplication::instance()->installEventFilter(this);
    }
    ~TEventCount() override { QApplication::instance()->removeEventFilter(this); }
    int Paints = 0;
    int Keys = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == Window) {
            Paints += event->type() == QEvent::Paint;
            Keys += event->type() == QEvent::KeyPress;
        }
        return false;
    }

private:
    QWidget* Window;
};

// Counts the children a widget is given.
class TChildCount : public QObject {
public:
    explicit TChildCount(QObject* watched) { watched->installEventFilter(this); }
    int Count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        Count += event->type() == QEvent::ChildAdded;
        return false;
    }
};

QImage Noise(int width, int height)
{
    QImage noise(width, height, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<quint32*>(noise.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = 0xFF000000u | (random.generate() & 0xFFFFFFu);
    }
    return noise;
}
}  // namespace

TEST_F(GameWindow, the_window_paints_and_takes_a_key_while_a_large_png_decodes_and_then_shows_the_same_board)
{
    const std::string large = WritePicture("Large.png", Noise(3000, 2000));
    form->show();
    // The first show lays the panes out again once the frame is known: its re-fit comes first.
    ASSERT_TRUE(WaitFor([&] { return form->isVisible() && !form->RefitPending(); }));
    TEventCount events(form.get());
    const int decodesBefore = TPictureFile::DecodesRun();

    form->LoadGameFromPictureInBackground(large);
    ASSERT_TRUE(form->LoadingPicture());
    form->update();
    QCoreApplication::postEvent(form.get(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier));
    ASSERT_TRUE(WaitFor([&] { return (events.Paints > 0 && events.Keys > 0) || !form->LoadingPicture(); }));
    EXPECT_GT(events.Paints, 0);
    EXPECT_GT(events.Keys, 0);
    EXPECT_TRUE(form->LoadingPicture()) << "the decode ended before the window had answered";
    // Nothing of the game changed while the picture was read.
    EXPECT_NE(form->PictureTitle, large);

    ASSERT_TRUE(WaitFor([&] { return !form->LoadingPicture(); }));
    EXPECT_EQ(form->PictureTitle, large);
    EXPECT_EQ(form->TipsLabel->text(), RandomizeTip);
    const int inBackground = TPictureFile::DecodesRun() - decodesBefore;
    const QImage board = BoardPixels().copy();
    const QImage original = OriginalPixels().copy();
    const QImage backup = BackupPixels().copy();
    const int decodesBeforeOwn = TPictureFile::DecodesRun();
    form->LoadGameFromPicture(large);
    // The worker decodes at the board's device pixels, so the window's thread decodes nothing
    // again that its own load would not: a second decode only where the original picture is
    // larger than the board (a small window at scale 2, here).
    EXPECT_EQ(inBackground, TPictureFile::DecodesRun() - decodesBeforeOwn);
    EXPECT_EQ(board, BoardPixels());
    EXPECT_EQ(original, OriginalPixels());
    EXPECT_EQ(backup, BackupPixels());
    EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(GameWindow, a_background_load_that_fails_leaves_the_game_and_reports_with_its_context)
{
    LoadGradient();
    const std::string title = form->PictureTitle;
    const QImage board = BoardPixels().copy();
    QByteArray jpeg = TestPictures::Encoded(GradientPicture(300, 200), "jpeg");
    const std::string cut = WriteFile("Cut.jpg", jpeg.left(jpeg.size() / 2));
    form->LoadGameFromPictureInBackground(cut);
    ASSERT_TRUE(WaitFor([&] { return !form->LoadingPicture() && !dialogs.errors.empty(); }));
    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_EQ(dialogs.errors[0].description, "Failed to load game.");
    EXPECT_NE(dialogs.errors[0].contextText.find("The picture file ends before its picture does."), std::string::npos)
        << dialogs.errors[0].contextText;
    EXPECT_NE(dialogs.errors[0].contextText.find(cut), std::string::npos);
    EXPECT_EQ(form->PictureTitle, title);
    EXPECT_EQ(BoardPixels(), board);
}

TEST_F(GameWindow, a_load_asked_for_while_one_runs_replaces_it)
{
    const std::string first = WritePicture("First.png", Noise(1500, 1000));
    const std::string second = WritePicture("Second.png", GradientPicture(400, 300));
    const std::string third = WritePicture("Third.png", GradientPicture(300, 400));
    // Every load gives the board's box new controls: their count tells the loads apart.
    TChildCount added(form->PuzzlePictureGroupBox);
    form->LoadGameFromPicture(third);
    const int perLoad = added.Count;
    ASSERT_GT(perLoad, 0);

    form->LoadGameFromPictureInBackground(first);
    form->LoadGameFromPictureInBackground(second);
    ASSERT_TRUE(WaitFor([&] { return !form->LoadingPicture(); }));
    EXPECT_EQ(form->PictureTitle, second);
    EXPECT_EQ(added.Count, 2 * perLoad);

    // A load of the window's own (a game's picture, say) replaces the background one too.
    form->LoadGameFromPictureInBackground(first);
    form->LoadGameFromPicture(third);
    EXPECT_FALSE(form->LoadingPicture());
    EXPECT_EQ(form->PictureTitle, third);
    // Queued behind the abandoned one, which would be delivered first.
    form->LoadGameFromPictureInBackground(second);
    ASSERT_TRUE(WaitFor([&] { return !form->LoadingPicture(); }));
    EXPECT_EQ(form->PictureTitle, second);
    EXPECT_EQ(added.Count, 4 * perLoad);
    EXPECT_TRUE(dialogs.errors.empty());
}
