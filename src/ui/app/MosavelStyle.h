#pragma once
// The platform's style, with nothing read from an image file before it is drawn. The first
// picture the toolkit decodes loads and probes every image-format plugin, which took about a
// quarter of the game's start-up: the style's standard icons (the menu bar's overflow arrow,
// the error dialog's button glyphs) and the group-box frame are pictures. The icons are now
// loaded when first drawn, which for most of them is never; the group-box frame, which the
// first paint needs, is drawn in code in the style's own shades.

#include <QProxyStyle>

class TMosavelStyle : public QProxyStyle {
    Q_OBJECT

public:
    // styleKey names the style to wrap, as QStyleFactory knows it.
    explicit TMosavelStyle(const QString& styleKey);

    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
};
