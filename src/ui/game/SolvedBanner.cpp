#include "ui/game/SolvedBanner.h"

#include "core/results/PlayClock.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

QString ResultText(const TGameResult& result)
{
    return QString("Time %1 \u00b7 %2 moves \u00b7 %3 wrong moves \u00b7 %4 undos")
        .arg(QString::fromStdString(PlayTimeText(result.Milliseconds)))
        .arg(result.Moves)
        .arg(result.WrongMoves)
        .arg(result.Undos);
}

TSolvedBanner::TSolvedBanner(QWidget* parent) : QFrame(parent)
{
    setObjectName("SolvedBanner");
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setAutoFillBackground(true);
    QPalette shades = palette();
    shades.setColor(QPalette::Window, QColor(255, 250, 225));
    shades.setColor(QPalette::WindowText, QColor(40, 30, 0));
    setPalette(shades);

    HeadingLabel = new QLabel("Solved!", this);
    HeadingLabel->setObjectName("SolvedHeadingLabel");
    QFont heading = HeadingLabel->font();
    heading.setPixelSize(heading.pixelSize() > 0 ? heading.pixelSize() * 2 : 22);
    heading.setBold(true);
    HeadingLabel->setFont(heading);
    HeadingLabel->setAlignment(Qt::AlignCenter);
    ResultLabel = new QLabel(this);
    ResultLabel->setObjectName("SolvedResultLabel");
    ResultLabel->setAlignment(Qt::AlignCenter);
    NewShuffleButton = new QPushButton("New shuffle", this);
    NewShuffleButton->setObjectName("NewShuffleButton");
    // Not a default button: Enter on the board stays keyboard play.
    NewShuffleButton->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(NewShuffleButton);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 12, 18, 12);
    layout->addWidget(HeadingLabel);
    layout->addWidget(ResultLabel);
    layout->addLayout(buttons);
    setAccessibleName("Puzzle solved");
    hide();
}

void TSolvedBanner::ShowResult(const TGameResult& result, const QRect& over)
{
    ResultLabel->setText(ResultText(result));
    setAccessibleDescription(ResultLabel->text());
    adjustSize();
    QRect placed(QPoint(0, 0), sizeHint().expandedTo(minimumSizeHint()));
    placed.moveCenter(over.center());
    setGeometry(placed);
    show();
    raise();
}
