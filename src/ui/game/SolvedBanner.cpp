/*
 * Shows a finished game's result in a raised panel centred over an area of the parent widget.
 * ShowResult and FollowArea store that area in Over, always in the coordinates of Home, the first
 * parent, and Place turns it into the panel's geometry. Place may move the panel to an ancestor of
 * Home when Home is too small, so parentWidget() can differ from Home. A filter on Home places a
 * visible panel again whenever Home is resized.
 */
#include "ui/game/SolvedBanner.h"

#include "core/results/PlayClock.h"
#include "ui/game/GameTexts.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

// The four texts go in with one arg call, which fills all places in a single pass, so inserted
// text is not searched for further place markers.
QString ResultText(const TGameResult& result)
{
    return QString("Time %1 \u00b7 %2 \u00b7 %3 \u00b7 %4")
        .arg(QString::fromStdString(PlayTimeText(result.Milliseconds)),
             QString::fromStdString(CountedText(result.Moves, "move", "moves")),
             QString::fromStdString(CountedText(result.WrongMoves, "wrong move", "wrong moves")),
             QString::fromStdString(CountedText(result.Undos, "undo", "undos")));
}

TSolvedBanner::TSolvedBanner(QWidget* parent) : QFrame(parent), Home(parent)
{
    setObjectName("SolvedBanner");
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    // A child widget paints no background of its own by default, so without this the board would
    // show through between the labels.
    setAutoFillBackground(true);
    QPalette shades = palette();
    shades.setColor(QPalette::Window, QColor(255, 250, 225));
    shades.setColor(QPalette::WindowText, QColor(40, 30, 0));
    setPalette(shades);

    HeadingLabel = new QLabel("Solved!", this);
    HeadingLabel->setObjectName("SolvedHeadingLabel");
    QFont heading = HeadingLabel->font();
    // pixelSize() is -1 for a font set in points, hence the fixed 22. A font of 11 pixels gives 22
    // as well.
    heading.setPixelSize(heading.pixelSize() > 0 ? heading.pixelSize() * 2 : 22);
    heading.setBold(true);
    HeadingLabel->setFont(heading);
    HeadingLabel->setAlignment(Qt::AlignCenter);
    ResultLabel = new QLabel(this);
    ResultLabel->setObjectName("SolvedResultLabel");
    ResultLabel->setAlignment(Qt::AlignCenter);
    NewBestLabel = new QLabel("A new best for this picture and board.", this);
    NewBestLabel->setObjectName("NewBestLabel");
    NewBestLabel->setAlignment(Qt::AlignCenter);
    QFont best = NewBestLabel->font();
    best.setBold(true);
    NewBestLabel->setFont(best);
    BestResultsButton = new QPushButton("Best results", this);
    BestResultsButton->setObjectName("BestResultsButton");
    BestResultsButton->setAutoDefault(false);
    NewShuffleButton = new QPushButton("New shuffle", this);
    NewShuffleButton->setObjectName("NewShuffleButton");
    // Not a default button: Enter on the board stays keyboard play.
    NewShuffleButton->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(NewShuffleButton);
    buttons->addWidget(BestResultsButton);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 12, 18, 12);
    layout->addWidget(HeadingLabel);
    layout->addWidget(ResultLabel);
    layout->addWidget(NewBestLabel);
    layout->addLayout(buttons);
    setAccessibleName("Puzzle solved");
    hide();
    // A window resized while the banner shows: it follows, and stays whole.
    Home->installEventFilter(this);
}

void TSolvedBanner::ShowResult(const TGameResult& result, bool newBest, const QRect& over)
{
    ResultLabel->setText(ResultText(result));
    NewBestLabel->setVisible(newBest);
    // Tests newBest and not the label's isVisible(), which is false as long as the banner itself
    // is hidden.
    setAccessibleDescription(ResultLabel->text() + (newBest ? ". " + NewBestLabel->text() : QString()));
    Over = over;
    // The texts and the third label's visibility change the size hint, so they are set before the
    // banner is measured and placed, and it is placed before it appears.
    adjustSize();
    Place();
    show();
    raise();
}

void TSolvedBanner::FollowArea(const QRect& over)
{
    Over = over;
    if (isVisible())
        Place();
}

bool TSolvedBanner::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Home && event->type() == QEvent::Resize && isVisible())
        Place();
    // False lets Home handle the resize itself too.
    return false;
}

void TSolvedBanner::Place()
{
    const QSize wanted = sizeHint().expandedTo(minimumSizeHint());
    // A board pane narrower than the banner (a small window, a large scale) would cut it off.
    QWidget* holder = Home;
    // Starts from Home each time, so the banner returns there once it fits again. The climb ends
    // at a direct child of the window, even if that is still too small.
    while ((holder->width() < wanted.width() || holder->height() < wanted.height()) && holder->parentWidget() &&
           !holder->parentWidget()->isWindow())
        holder = holder->parentWidget();
    if (parentWidget() != holder) {
        // setParent hides a widget, so its visibility is kept and restored.
        const bool shown = isVisible();
        setParent(holder);
        setVisible(shown);
    }
    // Bounding the size by the holder keeps the upper limits below from going under 0, which
    // std::clamp needs. In a holder 400 wide, a banner 300 wide may start from 0 to 100; centred
    // on 100 it would start near -50 and is moved to 0.
    QRect placed(QPoint(0, 0), wanted.boundedTo(holder->size()));
    placed.moveCenter(QRect(Home->mapTo(holder, Over.topLeft()), Over.size()).center());
    placed.moveLeft(std::clamp(placed.left(), 0, holder->width() - placed.width()));
    placed.moveTop(std::clamp(placed.top(), 0, holder->height() - placed.height()));
    setGeometry(placed);
    raise();
}
