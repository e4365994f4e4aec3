#include "ui/controls/TextLabel.h"

#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QPaintEvent>
#include <QPainter>
#include <QTextDocument>

TTextLabel::TTextLabel(const QString& text, QWidget* parent)
    : QLabel(text, parent)
{
}

bool TTextLabel::IsPlainLine() const
{
    const bool plain = textFormat() == Qt::PlainText ||
                       (textFormat() == Qt::AutoText && !Qt::mightBeRichText(text()));
    const Qt::TextInteractionFlags selectable =
        Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard | Qt::TextEditable;
    // An empty text is sized by QLabel, which gives it a width of its own.
    return plain && !text().isEmpty() && !wordWrap() && margin() == 0 && indent() <= 0 && frameWidth() == 0 &&
           !buddy() && (textInteractionFlags() & selectable) == 0 && pixmap().isNull() && !movie() &&
           contentsMargins().isNull();
}

void TTextLabel::SetOwnBackground(bool own)
{
    OwnBackground = own;
    UpdateOpaque();
}

// The widget whose background shows under the label: the nearest one that fills its own.
const QWidget* TTextLabel::BackgroundOwner() const
{
    const QWidget* owner = parentWidget();
    while (owner && !owner->isWindow() && !owner->autoFillBackground())
        owner = owner->parentWidget();
    return owner;
}

void TTextLabel::UpdateOpaque()
{
    bool opaque = false;
    if (OwnBackground && parentWidget()) {
        const QWidget* parent = parentWidget();
        const auto* frame = qobject_cast<const QFrame*>(parent);
        const QRect inside = frame ? frame->contentsRect() : parent->rect();
        const QWidget* owner = BackgroundOwner();
        opaque = owner && inside.contains(geometry()) &&
                 owner->palette().brush(owner->backgroundRole()).style() == Qt::SolidPattern;
    }
    if (testAttribute(Qt::WA_OpaquePaintEvent) != opaque)
        setAttribute(Qt::WA_OpaquePaintEvent, opaque);
}

void TTextLabel::moveEvent(QMoveEvent* event)
{
    QLabel::moveEvent(event);
    UpdateOpaque();
}

void TTextLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    UpdateOpaque();
}

bool TTextLabel::event(QEvent* event)
{
    const bool handled = QLabel::event(event);
    // A hidden label gets its move and resize events only when shown or drawn.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange)
        UpdateOpaque();
    return handled;
}

QSize TTextLabel::TextSize() const
{
    ensurePolished();
    const QFont shown = font();
    if (!Sized || SizedText != text() || SizedFont != shown) {
        // The same measure QLabel takes for a plain text without wrapping, taken once.
        const QFontMetrics metrics(shown);
        const int flags = int(alignment() & ~(Qt::AlignVCenter | Qt::AlignHCenter)) | Qt::TextExpandTabs;
        SizedSize = metrics.boundingRect(0, 0, 2000, 2000, flags, text()).size();
        SizedText = text();
        SizedFont = shown;
        Sized = true;
    }
    return SizedSize.expandedTo(minimumSize());
}

QSize TTextLabel::sizeHint() const
{
    return IsPlainLine() ? TextSize() : QLabel::sizeHint();
}

QSize TTextLabel::minimumSizeHint() const
{
    return IsPlainLine() ? TextSize() : QLabel::minimumSizeHint();
}

void TTextLabel::paintEvent(QPaintEvent* event)
{
    // One line, left to right, at the left: drawn from the glyphs kept for it, where QLabel
    // would have the style lay it out again. Anything else QLabel draws itself.
    if (testAttribute(Qt::WA_OpaquePaintEvent)) {
        const QWidget* owner = BackgroundOwner();
        QPainter(this).fillRect(event->rect(), owner->palette().color(owner->backgroundRole()));
    }
    const QString shown = text();
    const bool oneLine = !shown.contains(u'\n') && !shown.contains(u'\t') && !shown.contains(QChar::LineSeparator);
    const Qt::Alignment horizontal = alignment() & Qt::AlignHorizontal_Mask;
    if (!IsPlainLine() || !oneLine || !isEnabled() || layoutDirection() != Qt::LeftToRight ||
        shown.isRightToLeft() || (horizontal != Qt::AlignLeft && horizontal != Qt::AlignLeading)) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    if (Glyphs.text() != shown) {
        Glyphs.setTextFormat(Qt::PlainText);
        Glyphs.setText(shown);
    }
    // Laid out in the label's font before its size is asked for: left alone, the glyphs would
    // first be measured in the application's font, which costs the start-up a second font and
    // centres the line by a height that is not its own.
    if (GlyphsFont != painter.font()) {
        GlyphsFont = painter.font();
        Glyphs.prepare(painter.transform(), GlyphsFont);
    }
    // Laid out at its first paint, and again only for another font or scale.
    const QRect area = contentsRect();
    qreal top = area.top();
    const Qt::Alignment vertical = alignment() & Qt::AlignVertical_Mask;
    if (vertical == Qt::AlignVCenter)
        top += (area.height() - Glyphs.size().height()) / 2;
    else if (vertical == Qt::AlignBottom)
        top += area.height() - Glyphs.size().height();
    painter.drawStaticText(QPointF(area.left(), top), Glyphs);
}
