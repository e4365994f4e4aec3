// The window placed and laid out on the screen's work area.
#include "GameWindowFixture.h"

#include "ui/game/CaptionRow.h"
#include "ui/game/GameTexts.h"
#include "ui/game/SolvedBanner.h"

#include "core/math/Random.h"

#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTest>

using namespace GameWindowTest;

TEST_F(GameWindow, window_and_panes_follow_the_work_area)
{
    // Offscreen windows have no frame, so the client width is the window's width.
    const struct {
        QSize workArea;
        QRect window;
        int left, board;
    } cases[] = {
        {{640, 480}, {-60, -30, 760, 540}, 320, 425},
        {{1053, 800}, {26, 20, 1000, 760}, 345, 640},
        {{1920, 1080}, {48, 27, 1824, 1026}, 633, 1176},
    };
    for (const auto& c : cases) {
        TMosavelForm window;
        window.ArrangeControlsIn(QRect(QPoint(0, 0), c.workArea));
        EXPECT_EQ(QRect(window.pos(), window.size()), c.window) << c.workArea.width();
        const int clientHeight = window.ClientSize().height();
        EXPECT_EQ(window.ClientSize().width(), c.window.width());
        EXPECT_EQ(window.OriginalPictureGroupBox->geometry(), QRect(5, 185, c.left, clientHeight - 185 - 5));
        EXPECT_EQ(window.OriginalPictureImage->geometry(), QRect(5, 20, c.left - 10, clientHeight - 185 - 5 - 10));
        EXPECT_EQ(window.PuzzlePictureGroupBox->geometry(), QRect(5 + c.left + 5, 0, c.board, clientHeight - 5));
        EXPECT_EQ(window.PuzzlePictureImage->geometry(), QRect(5, 20, c.board - 10, clientHeight - 5 - 20 - 5));
        EXPECT_EQ(window.PieceWidth, (c.board - 10) / 7);
        EXPECT_EQ(window.PieceHeight, (clientHeight - 5 - 20 - 5) / 7);
        // The first size is the designed one, and the player may size the window from there.
        EXPECT_LT(window.minimumSize().width(), window.width()) << c.workArea.width();
        EXPECT_GT(window.maximumSize().width(), window.width()) << c.workArea.width();
    }
}

TEST_F(GameWindow, before_run_makes_the_games_folder_and_places_the_window)
{
    form->BeforeRun();
    WaitForLoads(*form);
    EXPECT_TRUE(QDir(QString::fromStdString(GetGamesFolder())).exists());
    form->BeforeRun(); // a folder that exists already is no failure
    WaitForLoads(*form);
    EXPECT_TRUE(dialogs.errors.empty()) << dialogs.errors.front().contextText;
    EXPECT_GE(form->width(), 760);
}

TEST_F(GameWindow, chosen_counts_set_the_piece_size_and_a_picture_may_give_one_more_column)
{
    form->PuzzlePictureGroupBox->setGeometry(330, 0, 415, 483);
    form->ColumnsCountComboBox->setCurrentText("26");
    LoadGradient(1600, 400);
    EXPECT_EQ(form->Game.Board().ColumnsCount, 26);
    EXPECT_EQ(form->PieceWidth, 15);
    EXPECT_EQ(form->Game.Board().ResultedColumns, 27);
}

namespace {
// Where a label's text is drawn, in the window's coordinates; empty without text.
QRect TextRect(const QLabel* label, const QWidget* window)
{
    if (label->text().isEmpty())
        return {};
    const QFontMetrics metrics = label->fontMetrics();
    QRect text = label->wordWrap()
                     ? metrics.boundingRect(label->contentsRect(), int(label->alignment()) | Qt::TextWordWrap, label->text())
                     : QStyle::alignedRect(label->layoutDirection(), label->alignment(),
                                           QSize(metrics.horizontalAdvance(label->text()), metrics.height()),
                                           label->contentsRect());
    text = text.intersected(label->rect());
    return QRect(label->mapTo(window, text.topLeft()), text.size());
}

// What a control shows of itself: a label its text, a group box its caption (its frame is
// checked by its pixels, its children on their own), anything else its whole rectangle.
QRect Shown(const QWidget* widget, const QWidget* window)
{
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return TextRect(label, window);
    const QRect own = qobject_cast<const QGroupBox*>(widget)
                          ? TCaptionRowPlace::CaptionRect(static_cast<const QGroupBox*>(widget))
                          : widget->rect();
    return QRect(widget->mapTo(window, own.topLeft()), own.size());
}

class UndoCountPlace : public GameWindow {
protected:
    void SetUp() override
    {
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        LoadGradient(600, 900);  // upright: the original picture takes the whole height it has
    }

    // The longest texts a game shows in the panel, set and sized as the game sets them.
    void LongestTexts(const std::string& remaining)
    {
        const auto set = [](QLabel* label, const QString& text) {
            label->setText(text);
            label->adjustSize();
        };
        set(form->TipsLabel, PlayTip);
        set(form->PositionLabel, QString::fromStdString(PositionText(30, 30)));
        set(form->MovesCountLabel, QString::fromStdString(MovesCountText(9999)));
        set(form->WrongMovesLabel, QString::fromStdString(WrongMovesText(9999)));
        set(form->RemainingCountLabel, QString::fromStdString(remaining));
        set(form->UndoCountLabel, QString::fromStdString(UndoCountText(9999)));
        if (auto* time = form->findChild<QLabel*>("PlayTimeLabel"))
            time->setText("Time 99:59:59");
        QCoreApplication::processEvents();
    }

    // The undo count shown whole, on nothing that any other control shows.
    void ExpectRoomOfItsOwn(const std::string& where)
    {
        QLabel* undo = form->UndoCountLabel;
        ASSERT_TRUE(undo->isVisibleTo(form.get())) << where;
        const QRect text = TextRect(undo, form.get());
        ASSERT_FALSE(text.isEmpty()) << where;
        EXPECT_GE(text.width(), undo->fontMetrics().horizontalAdvance(undo->text())) << where << ": cut short";
        const QWidget* box = undo->parentWidget();
        EXPECT_TRUE(QRect(QPoint(0, 0), box->size()).contains(undo->geometry())) << where << ": outside its box";

        for (QWidget* other : form->findChildren<QWidget*>()) {
            if (other == undo || other->isWindow() || !other->isVisibleTo(form.get()) || other->isAncestorOf(undo))
                continue;
            EXPECT_FALSE(Shown(other, form.get()).intersects(text))
                << where << ": meets " << other->objectName().toStdString();
        }
        if (qobject_cast<const QGroupBox*>(box)) {
            EXPECT_FALSE(Shown(box, form.get()).intersects(text)) << where << ": meets its box's caption";
        }

        // Nothing else is drawn there: without the label its place is bare window.
        undo->hide();
        const QImage shot = form->grab().toImage();
        undo->show();
        const qreal ratio = shot.devicePixelRatio();
        const QRect device =
            QRectF(QPointF(text.topLeft()) * ratio, QSizeF(text.size()) * ratio).toAlignedRect().intersected(shot.rect());
        ASSERT_FALSE(device.isEmpty()) << where;
        const QRgb bare = form->palette().window().color().rgb();
        int drawn = 0;
        for (int y = device.top(); y <= device.bottom(); ++y)
            for (int x = device.left(); x <= device.right(); ++x)
                drawn += (shot.pixel(x, y) & 0xffffff) != (bare & 0xffffff);
        EXPECT_EQ(drawn, 0) << where << ": other drawing under the undo count";
    }
};
}  // namespace

TEST_F(UndoCountPlace, the_undo_count_meets_no_other_control_at_any_window_size)
{
    for (const QSize workArea : {QSize(640, 480), QSize(1053, 800), QSize(1920, 1080), QSize(2560, 1440)}) {
        form->ArrangeControlsIn(QRect(QPoint(0, 0), workArea));
        QCoreApplication::processEvents();
        for (const std::string& remaining : {RemainingCountText(900), std::string(SolvedText)}) {
            LongestTexts(remaining);
            ExpectRoomOfItsOwn(std::to_string(workArea.width()) + " x " + std::to_string(workArea.height()) + ", " +
                               remaining);
        }
    }
    // Made as small as the window allows.
    form->resize(form->minimumSize());
    QCoreApplication::processEvents();
    LongestTexts(SolvedText);
    ExpectRoomOfItsOwn("smallest window");
}

// The window as small as a screen of 800 x 600 at scale 2 makes it: the board pane is narrower
// than the banner, which must still show whole, over the board as far as it can.
TEST_F(UndoCountPlace, the_solved_banner_shows_whole_in_a_window_too_small_for_it)
{
    const QRect workArea(0, 0, 400, 300);
    form->ArrangeControlsIn(workArea);
    form->FitIntoWorkArea(workArea);
    QCoreApplication::processEvents();
    LoadGradient(600, 900);
    SeedRandom(5);
    form->RandomizeMenuClick();
    DropEveryPieceHome();
    ASSERT_EQ(form->Game.Board().GetRemainingCount(), 0);
    TSolvedBanner* banner = form->SolvedMoment->Banner;
    ASSERT_TRUE(banner->isVisibleTo(form.get()));
    ASSERT_LT(form->PuzzlePictureGroupBox->width(), banner->sizeHint().width()) << "the case needs a narrow board";

    const auto inWindow = [this](const QWidget* widget) {
        return QRect(widget->mapTo(form.get(), QPoint(0, 0)), widget->size());
    };
    const QRect client = inWindow(form->ClientArea);
    // Whole inside every control it lies on, so nothing of it is clipped.
    for (const QWidget* holder = banner->parentWidget(); holder != form.get(); holder = holder->parentWidget())
        EXPECT_TRUE(inWindow(holder).contains(inWindow(banner))) << holder->objectName().toStdString();
    EXPECT_TRUE(client.contains(inWindow(banner)));
    for (const QWidget* part : {static_cast<const QWidget*>(banner->HeadingLabel), static_cast<const QWidget*>(banner->ResultLabel),
                                static_cast<const QWidget*>(banner->NewShuffleButton),
                                static_cast<const QWidget*>(banner->BestResultsButton)}) {
        EXPECT_TRUE(client.contains(inWindow(part))) << part->objectName().toStdString();
        EXPECT_GE(part->width(), part->minimumSizeHint().width()) << part->objectName().toStdString();
    }
    // As near the board as the window allows: it reaches the board pane's right edge.
    EXPECT_EQ(inWindow(banner).right(), inWindow(form->PuzzlePictureGroupBox).right() + 5);

    // Grown again, the banner goes back over the board itself.
    form->ArrangeControlsIn(QRect(0, 0, 1920, 1080));
    QCoreApplication::processEvents();
    EXPECT_EQ(banner->parentWidget(), form->PuzzlePictureGroupBox);
    EXPECT_TRUE(banner->isVisibleTo(form.get()));
    EXPECT_TRUE(QRect(QPoint(0, 0), form->PuzzlePictureGroupBox->size()).contains(banner->geometry()));
}
