#include "ui/controls/TextLabel.h"

#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QGlyphRun>
#include <QPaintEvent>
#include <QPainter>
#include <QTextDocument>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// Antialiasing, and a glyph hinted at the device's scale, reach a little past the glyph's ink.
constexpr qreal InkMargin = 1;
}  // namespace

TTextLabel::TTextLabel(const QString& text, QWidget* parent)
    : QLabel(text, parent)
{
}

bool TTextLabel::HasPlainLayout() const
{
    const Qt::TextInteractionFlags selectable =
        Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard | Qt::TextEditable;
    return !wordWrap() && margin() == 0 && indent() <= 0 && frameWidth() == 0 && !buddy() &&
           (textInteractionFlags() & selectable) == 0 && pixmap().isNull() && !movie() && contentsMargins().isNull();
}

bool TTextLabel::IsPlainLine() const
{
    const bool plain = textFormat() == Qt::PlainText ||
                       (textFormat() == Qt::AutoText && !Qt::mightBeRichText(text()));
    // An empty text is sized by QLabel, which gives it a width of its own.
    return plain && !text().isEmpty() && HasPlainLayout();
}

bool TTextLabel::IsDrawnFromLeft() const
{
    const Qt::Alignment horizontal = alignment() & Qt::AlignHorizontal_Mask;
    return isEnabled() && layoutDirection() == Qt::LeftToRight &&
           (horizontal == Qt::AlignLeft || horizontal == Qt::AlignLeading);
}

qreal TTextLabel::LineTop(qreal lineHeight) const
{
    const QRect area = contentsRect();
    const Qt::Alignment vertical = alignment() & Qt::AlignVertical_Mask;
    if (vertical == Qt::AlignVCenter)
        return area.top() + (area.height() - lineHeight) / 2;
    if (vertical == Qt::AlignBottom)
        return area.top() + area.height() - lineHeight;
    return area.top();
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
    // The glyphs were laid out for a font at a resolution; a screen of another resolution
    // changes the font's resolution alone, which QFont does not compare.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::ScreenChangeInternal) {
        LineTried = false;
        Composer.Forget();
    }
    return handled;
}

const TGlyphLine* TTextLabel::CurrentLine() const
{
    ensurePolished();
    if (!LineTried || LineText != text() || LineFont != font() || LineFont.resolveMask() != font().resolveMask()) {
        LineText = text();
        LineFont = font();
        LineTried = true;
        const bool plain =
            textFormat() == Qt::PlainText || (textFormat() == Qt::AutoText && !Qt::mightBeRichText(LineText));
        HasLine = plain && Composer.Compose(LineText, LineFont, logicalDpiY(), Line);
    }
    // A plain line but for the kind of its text, which was judged with the composition.
    return HasLine && HasPlainLayout() && IsDrawnFromLeft() ? &Line : nullptr;
}

bool TTextLabel::SetText(const QString& text)
{
    if (text == this->text())
        return CurrentLine() != nullptr;
    // What the label shows now, or is about to show.
    const TGlyphLine* current = CurrentLine();
    const TGlyphLine before = current ? *current : TGlyphLine();
    // QLabel asks for a repaint of the whole label with every new text, where most of its
    // glyphs are already on the screen; that request alone is held back here.
    const bool partly = current && isVisible() && updatesEnabled();
    if (partly)
        setAttribute(Qt::WA_UpdatesDisabled, true);
    QLabel::setText(text);
    if (partly)
        setAttribute(Qt::WA_UpdatesDisabled, false);
    const TGlyphLine* after = CurrentLine();
    if (partly) {
        if (after && after->Font == before.Font)
            update(ChangedArea(before, *after));
        else
            update(contentsRect());
    }
    return after != nullptr;
}

QRect TTextLabel::ChangedArea(const TGlyphLine& before, const TGlyphLine& after) const
{
    const qsizetype shorter = std::min(before.Glyphs.size(), after.Glyphs.size());
    const auto same = [&](qsizetype inBefore, qsizetype inAfter) {
        return before.Glyphs[inBefore] == after.Glyphs[inAfter] && before.Positions[inBefore] == after.Positions[inAfter];
    };
    qsizetype first = 0;
    while (first < shorter && same(first, first))
        ++first;
    qsizetype last = 0;  // glyphs alike at the end, after the first that differs
    while (last < shorter - first && same(before.Glyphs.size() - 1 - last, after.Glyphs.size() - 1 - last))
        ++last;
    // The pixels that change are under the ink of the glyphs that go and of those that come.
    qreal left = std::numeric_limits<qreal>::max(), right = std::numeric_limits<qreal>::lowest();
    for (const TGlyphLine* line : {&before, &after})
        for (qsizetype glyph = first; glyph < line->Glyphs.size() - last; ++glyph) {
            const auto [inkLeft, inkRight] = Composer.InkOf(line->Glyphs[glyph]);
            left = std::min(left, line->Positions[glyph].x() + inkLeft);
            right = std::max(right, line->Positions[glyph].x() + inkRight);
        }
    if (right < left)
        return {};
    const QRect area = contentsRect();
    const int from = area.left() + int(std::floor(left - InkMargin));
    const int to = area.left() + int(std::ceil(right + InkMargin));
    return QRect(from, area.top(), to - from, area.height()) & area;
}

void TTextLabel::DrawLine(QPainter& painter, const TGlyphLine& line, const QRect& painted) const
{
    const QRect area = contentsRect();
    // The glyphs whose ink reaches into what is painted: for a new count, the digits that
    // changed and their neighbours.
    const qreal from = painted.left() - area.left() - InkMargin;
    const qreal to = painted.right() + 1 - area.left() + InkMargin;
    QList<quint32> glyphs;
    QList<QPointF> positions;
    for (qsizetype glyph = 0; glyph < line.Glyphs.size(); ++glyph) {
        const auto [inkLeft, inkRight] = Composer.InkOf(line.Glyphs[glyph]);
        const qreal x = line.Positions[glyph].x();
        if (x + inkRight >= from && x + inkLeft <= to) {
            glyphs.append(line.Glyphs[glyph]);
            positions.append(line.Positions[glyph]);
        }
    }
    if (glyphs.isEmpty())
        return;
    QGlyphRun run;
    run.setRawFont(line.Font);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    painter.drawGlyphRun(QPointF(area.left(), LineTop(line.Height)), run);
}

QSize TTextLabel::TextSize() const
{
    ensurePolished();
    if (const TGlyphLine* line = CurrentLine())
        return QSize(int(std::ceil(line->Width)), int(std::ceil(line->Height))).expandedTo(minimumSize());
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
    QPainter painter(this);
    if (testAttribute(Qt::WA_OpaquePaintEvent)) {
        const QWidget* owner = BackgroundOwner();
        painter.fillRect(event->rect(), owner->palette().color(owner->backgroundRole()));
    }
    painter.setPen(palette().color(foregroundRole()));
    if (const TGlyphLine* line = CurrentLine()) {
        DrawLine(painter, *line, event->rect());
        return;
    }
    // One line, left to right, at the left: drawn from the glyphs kept for it, where QLabel
    // would have the style lay it out again. Anything else QLabel draws itself.
    const QString shown = text();
    const bool oneLine = !shown.contains(u'\n') && !shown.contains(u'\t') && !shown.contains(QChar::LineSeparator);
    if (!IsPlainLine() || !oneLine || !IsDrawnFromLeft() || shown.isRightToLeft()) {
        painter.end();
        QLabel::paintEvent(event);
        return;
    }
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
    painter.drawStaticText(QPointF(contentsRect().left(), LineTop(Glyphs.size().height())), Glyphs);
}
