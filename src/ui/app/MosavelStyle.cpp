#include "ui/app/MosavelStyle.h"

#include <QGroupBox>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QStyleOption>
#include <QWidget>

#include <algorithm>
#include <optional>

namespace {
// Stands for one standard icon of a style until the icon is first needed, then for the
// style's own icon in every respect.
class TDeferredStandardIconEngine : public QIconEngine {
public:
    TDeferredStandardIconEngine(const QStyle* style, QStyle::StandardPixmap which, const QWidget* widget)
        : Style(style), Which(which), Widget(widget)
    {
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        Resolved().paint(painter, rect, Qt::AlignCenter, mode, state);
    }

    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return Resolved().actualSize(size, mode, state);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return Resolved().pixmap(size, mode, state);
    }

    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return Resolved().pixmap(size, scale, mode, state);
    }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return Resolved().availableSizes(mode, state);
    }

    QString iconName() override { return Resolved().name(); }

    bool isNull() override { return Resolved().isNull(); }

    QString key() const override { return QStringLiteral("TDeferredStandardIconEngine"); }

    QIconEngine* clone() const override { return new TDeferredStandardIconEngine(*this); }

private:
    const QIcon& Resolved()
    {
        if (!Icon)
            Icon = Style ? Style->standardIcon(Which, nullptr, Widget) : QIcon();
        return *Icon;
    }

    QPointer<const QStyle> Style;
    QStyle::StandardPixmap Which;
    QPointer<const QWidget> Widget;
    std::optional<QIcon> Icon;
};

// The frame starts below the title row (the taller of the title's text and a check box),
// four pixels down in a box without a title; its outer line, a softer inner line and a
// slightly shaded inside, with rounded corners, are the shades of the wrapped style's frame.
// A board-sized box must not cost an antialiased fill of its whole area: the corners are cut
// from a small frame drawn with antialiasing, the straight lines and the inside are plain
// rectangles.
struct TFrameShades {
    QColor Outer;
    QColor Inner;
    QColor Inside;
};

void DrawRoundedFrame(QPainter* painter, const QRectF& frame, const TFrameShades& shades)
{
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(QPen(shades.Outer, 1));
    painter->setBrush(shades.Inside);
    painter->drawRoundedRect(frame.adjusted(0.5, 0.5, -0.5, -0.5), 1.5, 1.5);
    painter->setPen(QPen(shades.Inner, 1));
    painter->setBrush(Qt::NoBrush);
    painter->drawRoundedRect(frame.adjusted(1.5, 1.5, -1.5, -1.5), 1.0, 1.0);
}

void DrawGroupBoxFrame(const QStyle* style, const QStyleOption& option, QPainter* painter, const QWidget* widget)
{
    constexpr int FrameMargin = 4;
    constexpr int Corner = 4;
    const auto* box = qobject_cast<const QGroupBox*>(widget);
    const bool titleRow = !box || box->isCheckable() || !box->title().isEmpty();
    const int top =
        titleRow ? std::max(style->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight, &option, widget),
                            option.fontMetrics.height()) + FrameMargin
                 : FrameMargin;
    const QRect frame = option.rect.adjusted(1, top, 0, 0);
    if (frame.width() < 2 || frame.height() < 2)
        return;
    const QColor window = option.palette.window().color();
    const TFrameShades shades{window.darker(111), window.darker(103), window.darker(101)};
    painter->save();
    if (frame.width() < 2 * Corner || frame.height() < 2 * Corner) {
        DrawRoundedFrame(painter, QRectF(frame), shades);
        painter->restore();
        return;
    }
    QImage corners(2 * Corner, 2 * Corner, QImage::Format_ARGB32_Premultiplied);
    corners.fill(Qt::transparent);
    {
        QPainter cornerPainter(&corners);
        DrawRoundedFrame(&cornerPainter, QRectF(corners.rect()), shades);
    }
    const int left = frame.left();
    const int right = frame.right();
    const int bottom = frame.bottom();
    const int straightWidth = frame.width() - 2 * Corner;
    const int straightHeight = frame.height() - 2 * Corner;
    painter->fillRect(frame.adjusted(2, 2, -2, -2), shades.Inside);
    painter->fillRect(QRect(left + Corner, frame.top(), straightWidth, 1), shades.Outer);
    painter->fillRect(QRect(left + Corner, bottom, straightWidth, 1), shades.Outer);
    painter->fillRect(QRect(left, frame.top() + Corner, 1, straightHeight), shades.Outer);
    painter->fillRect(QRect(right, frame.top() + Corner, 1, straightHeight), shades.Outer);
    painter->fillRect(QRect(left + Corner, frame.top() + 1, straightWidth, 1), shades.Inner);
    painter->fillRect(QRect(left + Corner, bottom - 1, straightWidth, 1), shades.Inner);
    painter->fillRect(QRect(left + 1, frame.top() + Corner, 1, straightHeight), shades.Inner);
    painter->fillRect(QRect(right - 1, frame.top() + Corner, 1, straightHeight), shades.Inner);
    painter->drawImage(QPoint(left, frame.top()), corners, QRect(0, 0, Corner, Corner));
    painter->drawImage(QPoint(right - Corner + 1, frame.top()), corners, QRect(Corner, 0, Corner, Corner));
    painter->drawImage(QPoint(left, bottom - Corner + 1), corners, QRect(0, Corner, Corner, Corner));
    painter->drawImage(QPoint(right - Corner + 1, bottom - Corner + 1), corners, QRect(Corner, Corner, Corner, Corner));
    painter->restore();
}
}  // namespace

TMosavelStyle::TMosavelStyle(const QString& styleKey)
    : QProxyStyle(styleKey)
{
}

QIcon TMosavelStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption* option,
                                  const QWidget* widget) const
{
    // An option describes the moment of the call (direction, state); only then is the icon
    // made at once.
    if (option)
        return QProxyStyle::standardIcon(standardIcon, option, widget);
    return QIcon(new TDeferredStandardIconEngine(baseStyle(), standardIcon, widget));
}

void TMosavelStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                  const QWidget* widget) const
{
    // Only the Fusion style draws this frame from a picture; other styles draw their own.
    if (element == PE_FrameGroupBox && option && painter &&
        baseStyle()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0) {
        DrawGroupBoxFrame(this, *option, painter, widget);
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}
