/*
 * Keeps a label filling the space right of a group box's caption. The constructor moves the label
 * into the box, watches both widgets and places the label once; the event filter then repeats the
 * placement when either changes, computing the row afresh from the box.
 */
#include "ui/game/CaptionRow.h"

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionGroupBox>

#include <algorithm>

namespace {
constexpr int Gap = 8;  // between the caption and the label, and from the box's right edge
}

TCaptionRowPlace::TCaptionRowPlace(QGroupBox* box, QLabel* label) : QObject(label), Box(box), Label(label)
{
    Label->setParent(Box);
    Label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Box->installEventFilter(this);
    // The label's own text sizing (adjustSize) would pull it left against the caption.
    Label->installEventFilter(this);
    Place();
}

QRect TCaptionRowPlace::CaptionRect(const QGroupBox* box)
{
    QStyleOptionGroupBox option;
    option.initFrom(box);
    option.text = box->title();
    option.textAlignment = box->alignment();
    option.lineWidth = 1;
    option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    if (box->isFlat())
        option.features |= QStyleOptionFrame::Flat;
    return box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
}

QRect TCaptionRowPlace::FreeRow(const QGroupBox* box)
{
    const QRect caption = CaptionRect(box);
    // QRect::right() is the last pixel inside, hence the 1. A caption at x 8, 60 wide, in a box
    // 300 wide gives left 67 + 1 + 8 = 76 and width 300 - 8 - 76 = 216.
    const int left = caption.right() + 1 + Gap;
    const int height = std::max(caption.height(), box->fontMetrics().height());
    return QRect(left, caption.top(), std::max(0, box->width() - Gap - left), height);
}

bool TCaptionRowPlace::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if ((watched == Box && (type == QEvent::Resize || type == QEvent::FontChange || type == QEvent::StyleChange)) ||
        (watched == Label && (type == QEvent::Resize || type == QEvent::Move)))
        Place();
    return false;
}

void TCaptionRowPlace::Place()
{
    const QRect row = FreeRow(Box);
    // Setting the geometry sends the label move or resize events, which lead back here through
    // eventFilter; the comparison ends that loop.
    if (Label->geometry() != row)
        Label->setGeometry(row);
}
