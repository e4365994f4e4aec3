#pragma once
// The game's image control: a widget that shows a bitmap of exactly its own size and draws on
// it with a canvas's operations (pen, brush, fill, polyline, stretching copy). Every operation
// repaints only the pixels it changed, so that a move repaints two cells, not the board.
//
// Coordinates are the widget's (logical) pixels; the bitmap holds the screen's device pixels
// (the widget's device pixel ratio), so a picture drawn into it is as sharp as the screen. A
// logical coordinate x lies at device pixel ToDevice(x) = round(x * ratio); a logical span
// covers the device pixels between its two ends' images, so neighbouring cells still tile and
// a one-pixel frame is one logical pixel wide, crisp, at any ratio.
//
// Pointer and drag events reach the owner through the On... callbacks, as an image control's
// events do: the owner binds them after creating the control and an empty callback is
// skipped. The control accepts a drag over it exactly when OnDragOver says so.

#include "core/picture/Rect.h"

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QWidget>

#include <cstdint>

#include <functional>
#include <initializer_list>
#include <vector>

class QDragMoveEvent;
class QDropEvent;
class QMouseEvent;

class TBitmapImage : public QWidget {
public:
    explicit TBitmapImage(QWidget* parent = nullptr);

    // Places the control in its parent; the bitmap takes the new size at once, keeping what it
    // showed at the top left, the new area white.
    void SetBounds(int left, int top, int width, int height);

    // The bitmap, always of the control's size in device pixels (opaque 32-bit pixels, its
    // devicePixelRatio the control's).
    const QImage& Picture() const;

    // The device pixel ratio the bitmap is held at, and the mapping of logical coordinates.
    double DeviceScale() const;
    int32_t ToDevice(int32_t logical) const;
    QRect DeviceRect(const QRect& logical) const;
    QSize DeviceSize() const;

    void SetPenColor(const QColor& color) { PenColor_ = color.rgb(); }
    void SetBrushColor(const QColor& color) { BrushColor_ = color.rgb(); }

    // Fills the rectangle (right and bottom exclusive) with the brush colour.
    void FillRect(const TRect& rect);

    // One-pixel lines in the pen colour from point to point; each line leaves out its last
    // pixel, so the last point itself is not drawn (a closed frame is drawn whole).
    void Polyline(const std::vector<QPoint>& points);
    // The same for a list written in place, as a cell's frame is: no allocation per frame.
    void Polyline(std::initializer_list<QPoint> points);

    // The stretching copy: the source rectangle of `source` into the destination rectangle,
    // scaled to it by nearest pixel. A destination whose right lies left of its left mirrors
    // the copy left to right and covers Right + 1 .. Left; one whose bottom lies above its top
    // mirrors it top to bottom likewise. The source may be this control.
    void CopyRect(const TRect& destination, const TBitmapImage& source, const TRect& sourceRect);
    void CopyRect(const TRect& destination, const QImage& source, const TRect& sourceRect);

    // Many copies of one size from one source, as CopyRect would make them one by one: block i
    // goes from (FromLeft, FromTop) to (ToLeft, ToTop), mirrored as its flags say. A whole
    // board of pieces costs the set-up and the repaint request of a single copy.
    struct TBlockCopy {
        int32_t FromLeft = 0;
        int32_t FromTop = 0;
        int32_t ToLeft = 0;
        int32_t ToTop = 0;
        bool FlipHoriz = false;
        bool FlipVert = false;
    };
    void CopyBlocks(const TBitmapImage& source, int32_t width, int32_t height, const std::vector<TBlockCopy>& blocks);

    // The frames of a grid of cells of cellWidth x cellHeight from the top left, each as the
    // closed Polyline through its four corners draws it, in colors[row * columns + column].
    // Drawn line by line, so that a whole grid passes over the bitmap once.
    void DrawGridFrames(int32_t cellWidth, int32_t cellHeight, int32_t columns, int32_t rows,
                        const std::vector<QRgb>& colors);

    // Draws a whole picture scaled into the rectangle, its transparent parts showing what was
    // there before.
    void StretchDraw(const TRect& destination, const QImage& picture);

    std::function<void(TBitmapImage& sender, QMouseEvent& event)> OnMouseDown;
    std::function<void(TBitmapImage& sender, QMouseEvent& event)> OnMouseMove;
    std::function<void(TBitmapImage& sender, QMouseEvent& event)> OnMouseUp;
    // Asked on entering and on every move of a drag; true accepts a drop at the event's place.
    std::function<bool(TBitmapImage& sender, QDragMoveEvent& event)> OnDragOver;
    std::function<void(TBitmapImage& sender, QDropEvent& event)> OnDragDrop;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void MatchBitmapToSize();
    void FollowSize();     // MatchBitmapToSize, or for an untouched bitmap at its first use
    void PrepareToDraw();  // MatchBitmapToSize before a drawing operation
    void PolylineThrough(const QPoint* points, size_t count);
    static TRect BlockSource(const TBlockCopy& block, int32_t width, int32_t height);
    static TRect BlockDestination(const TBlockCopy& block, int32_t width, int32_t height);
    void AskDragOver(QDragMoveEvent* event);
    // True when a pixel changed.
    bool FillDevice(const QRect& logical, QRgb color);
    QRect LogicalRect(const QRect& device) const;
    static QRect DeviceRectAt(const QRect& logical, double scale);

    QImage Bitmap;
    double Scale = 1.0;
    bool Untouched = true;  // nothing drawn yet: the bitmap is all white
    QRgb PenColor_ = qRgb(0, 0, 0);
    QRgb BrushColor_ = qRgb(255, 255, 255);
};
