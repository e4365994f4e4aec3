#include "ui/controls/BitmapImage.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {
QRect Covered(const TCoveredSpan& columns, const TCoveredSpan& rows)
{
    return QRect(columns.First, rows.First, columns.Count, rows.Count);
}

int32_t ScaledCoordinate(int32_t logical, double scale)
{
    return scale == 1.0 ? logical : int32_t(std::floor(logical * scale + 0.5));
}

// A logical span as the device pixels it covers at that scale.
TCoveredSpan DeviceSpan(const TCoveredSpan& span, double scale)
{
    const int32_t first = ScaledCoordinate(span.First, scale);
    return {first, ScaledCoordinate(span.First + span.Count, scale) - first, span.Mirrored};
}

double ScaleOf(const QImage& image)
{
    return image.devicePixelRatio() > 0 ? image.devicePixelRatio() : 1.0;
}

template <typename TFill>
void PlotLine(QPoint from, QPoint to, int width, int height, TFill fill)
{
    // Bresenham from `from` towards `to`, leaving out `to` itself, in logical pixels; `fill`
    // paints a logical rectangle. The frames of the board are all level or upright lines,
    // which are painted as runs.
    if (from.y() == to.y() || from.x() == to.x()) {
        const bool level = from.y() == to.y();
        const int fixed = level ? from.y() : from.x();
        if (fixed < 0 || fixed >= (level ? height : width) || from == to)
            return;
        // The covered run: from .. to - 1 forwards, to + 1 .. from backwards, clipped.
        const int start = level ? from.x() : from.y();
        const int end = level ? to.x() : to.y();
        const int limit = level ? width : height;
        const int first = std::max(start < end ? start : end + 1, 0);
        const int last = std::min(start < end ? end - 1 : start, limit - 1);
        if (first > last)
            return;
        if (level)
            fill(QRect(first, fixed, last - first + 1, 1));
        else
            fill(QRect(fixed, first, 1, last - first + 1));
        return;
    }
    const int dx = std::abs(to.x() - from.x());
    const int dy = -std::abs(to.y() - from.y());
    const int stepX = from.x() < to.x() ? 1 : -1;
    const int stepY = from.y() < to.y() ? 1 : -1;
    int error = dx + dy;
    int x = from.x();
    int y = from.y();
    while (x != to.x() || y != to.y()) {
        if (unsigned(x) < unsigned(width) && unsigned(y) < unsigned(height))
            fill(QRect(x, y, 1, 1));
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x += stepX;
        }
        if (twice <= dx) {
            error += dx;
            y += stepY;
        }
    }
}
}  // namespace

TBitmapImage::TBitmapImage(QWidget* parent)
    : QWidget(parent)
{
    // Every pixel is painted from the bitmap: no background to clear first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    setAcceptDrops(true);
    FollowSize();
}

void TBitmapImage::SetBounds(int left, int top, int width, int height)
{
    setGeometry(left, top, std::max(width, 0), std::max(height, 0));
    FollowSize();
}

const QImage& TBitmapImage::Picture() const
{
    const_cast<TBitmapImage*>(this)->MatchBitmapToSize();
    return Bitmap;
}

double TBitmapImage::DeviceScale() const
{
    const double ratio = devicePixelRatioF();
    return ratio > 0 ? ratio : 1.0;
}

int32_t TBitmapImage::ToDevice(int32_t logical) const
{
    return ScaledCoordinate(logical, DeviceScale());
}

QRect TBitmapImage::DeviceRect(const QRect& logical) const
{
    return DeviceRectAt(logical, DeviceScale());
}

QRect TBitmapImage::DeviceRectAt(const QRect& logical, double scale)
{
    const int32_t left = ScaledCoordinate(logical.left(), scale);
    const int32_t top = ScaledCoordinate(logical.top(), scale);
    return QRect(left, top, ScaledCoordinate(logical.left() + logical.width(), scale) - left,
                 ScaledCoordinate(logical.top() + logical.height(), scale) - top);
}

QSize TBitmapImage::DeviceSize() const
{
    return QSize(ToDevice(std::max(width(), 0)), ToDevice(std::max(height(), 0)));
}

void TBitmapImage::FollowSize()
{
    // An untouched bitmap is white at any size: while the control is only created, placed and
    // sized (as the game's three images are until the first picture), it is made at first use.
    if (Untouched && (Bitmap.size() != DeviceSize() || Scale != DeviceScale()))
        Bitmap = QImage();
    else
        MatchBitmapToSize();
}

void TBitmapImage::PrepareToDraw()
{
    MatchBitmapToSize();
    Untouched = false;
}

void TBitmapImage::MatchBitmapToSize()
{
    // A hidden widget gets its resize event only when shown; the bitmap must follow at once.
    const double scale = DeviceScale();
    const QSize wanted = DeviceSize();
    if (Bitmap.size() == wanted && !Bitmap.isNull() && scale == Scale)
        return;
    QImage resized(std::max(wanted.width(), 0), std::max(wanted.height(), 0), QImage::Format_RGB32);
    resized.fill(qRgb(255, 255, 255));
    resized.setDevicePixelRatio(scale);
    if (!Bitmap.isNull() && !resized.isNull() && scale != Scale) {
        // Moved to a screen of another ratio: what was drawn keeps its logical place.
        QPainter painter(&resized);
        painter.drawImage(QPointF(0, 0), Bitmap);
    } else if (!Bitmap.isNull() && !resized.isNull()) {
        const int width = std::min(Bitmap.width(), resized.width());
        for (int y = 0; y < std::min(Bitmap.height(), resized.height()); ++y)
            std::memcpy(resized.scanLine(y), Bitmap.constScanLine(y), size_t(width) * sizeof(QRgb));
    }
    Bitmap = resized;
    Scale = scale;
}

QRect TBitmapImage::LogicalRect(const QRect& device) const
{
    // The logical pixels that the device rectangle touches.
    if (Scale == 1.0 || device.isEmpty())
        return device;
    const int left = int(std::floor(device.left() / Scale));
    const int top = int(std::floor(device.top() / Scale));
    const int right = int(std::ceil((device.left() + device.width()) / Scale));
    const int bottom = int(std::ceil((device.top() + device.height()) / Scale));
    return QRect(left, top, right - left, bottom - top);
}

bool TBitmapImage::FillDevice(const QRect& logical, QRgb color)
{
    // Called once the bitmap matches the screen: its ratio is the one kept, and asking the
    // window for it again for every run of a frame cost more than the fill.
    const QRect area = DeviceRectAt(logical, Scale) & Bitmap.rect();
    if (area.isEmpty())
        return false;
    // Rows that already hold the colour are left alone, so that a frame drawn again in the
    // colour it has (most frames of a move, on the original picture) repaints nothing.
    bool changed = false;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(Bitmap.constScanLine(y)) + area.left();
        if (std::all_of(row, row + area.width(), [color](QRgb pixel) { return pixel == color; }))
            continue;
        std::fill_n(reinterpret_cast<QRgb*>(Bitmap.scanLine(y)) + area.left(), area.width(), color);
        changed = true;
    }
    return changed;
}

void TBitmapImage::FillRect(const TRect& rect)
{
    PrepareToDraw();
    const QRect area = QRect(QPoint(rect.Left, rect.Top), QPoint(rect.Right - 1, rect.Bottom - 1)) & this->rect();
    if (area.isEmpty())
        return;
    FillDevice(area, BrushColor_);
    update(area);
}

void TBitmapImage::Polyline(const std::vector<QPoint>& points)
{
    PolylineThrough(points.data(), points.size());
}

void TBitmapImage::Polyline(std::initializer_list<QPoint> points)
{
    PolylineThrough(points.begin(), points.size());
}

void TBitmapImage::PolylineThrough(const QPoint* points, size_t count)
{
    PrepareToDraw();
    if (count < 2)
        return;
    int left = points[0].x(), right = left, top = points[0].y(), bottom = top;
    bool changed = false;
    auto fill = [this, &changed](const QRect& logical) { changed = FillDevice(logical, PenColor_) || changed; };
    for (size_t i = 1; i < count; ++i) {
        PlotLine(points[i - 1], points[i], width(), height(), fill);
        left = std::min(left, points[i].x());
        right = std::max(right, points[i].x());
        top = std::min(top, points[i].y());
        bottom = std::max(bottom, points[i].y());
    }
    if (changed)
        update(QRect(QPoint(left, top), QPoint(right, bottom)) & rect());
}

void TBitmapImage::CopyRect(const TRect& destination, const TBitmapImage& source, const TRect& sourceRect)
{
    if (&source == this) {
        const QImage copy = Picture().copy();
        CopyRect(destination, copy, sourceRect);
        return;
    }
    CopyRect(destination, source.Picture(), sourceRect);
}

void TBitmapImage::CopyRect(const TRect& destination, const QImage& source, const TRect& sourceRect)
{
    PrepareToDraw();
    // Both rectangles are logical; each side is worked in its own image's device pixels.
    const double sourceScale = ScaleOf(source);
    const TCoveredSpan toColumns = DeviceSpan(CoveredSpan(destination.Left, destination.Right), Scale);
    const TCoveredSpan toRows = DeviceSpan(CoveredSpan(destination.Top, destination.Bottom), Scale);
    const TCoveredSpan fromColumns = DeviceSpan(CoveredSpan(sourceRect.Left, sourceRect.Right), sourceScale);
    const TCoveredSpan fromRows = DeviceSpan(CoveredSpan(sourceRect.Top, sourceRect.Bottom), sourceScale);
    if (toColumns.Count == 0 || toRows.Count == 0 || fromColumns.Count == 0 || fromRows.Count == 0)
        return;
    const QImage pixels =
        source.format() == QImage::Format_RGB32 ? source : source.convertToFormat(QImage::Format_RGB32);
    const bool mirrorColumns = toColumns.Mirrored != fromColumns.Mirrored;
    const bool mirrorRows = toRows.Mirrored != fromRows.Mirrored;
    const QRect target = Covered(toColumns, toRows) & Bitmap.rect();
    if (target.isEmpty())
        return;
    // Destination pixel i of a side takes source pixel i * source count / destination count,
    // counted from the far end when mirrored: equal sizes copy pixel for pixel.
    auto sourceIndex = [](int i, const TCoveredSpan& to, const TCoveredSpan& from, bool mirror) {
        const int offset =
            to.Count == from.Count ? i - to.First : int(int64_t{i - to.First} * from.Count / to.Count);
        return from.First + (mirror ? from.Count - 1 - offset : offset);
    };
    // The source index runs monotonically, so the columns that fall inside the source form one
    // run: only its ends are clipped, and the rows below copy without a test per pixel. Copies
    // of equal width (every piece of the board) need no table of columns.
    const int sourceWidth = pixels.width();
    const int sourceHeight = pixels.height();
    auto columnAt = [&](int i) { return sourceIndex(target.left() + i, toColumns, fromColumns, mirrorColumns); };
    auto inSource = [&](int column) { return column >= 0 && column < sourceWidth; };
    int firstColumn = 0;
    int endColumn = target.width();
    while (firstColumn < endColumn && !inSource(columnAt(firstColumn)))
        ++firstColumn;
    while (endColumn > firstColumn && !inSource(columnAt(endColumn - 1)))
        --endColumn;
    if (firstColumn == endColumn)
        return;
    const size_t runLength = size_t(endColumn - firstColumn);
    const bool sameWidth = toColumns.Count == fromColumns.Count;
    const bool plainColumns = !mirrorColumns && sameWidth;
    const bool reversedColumns = mirrorColumns && sameWidth;
    const int runStart = columnAt(firstColumn);
    std::vector<int> columns;
    if (!sameWidth)
        for (int i = firstColumn; i < endColumn; ++i)
            columns.push_back(columnAt(i));
    const uchar* sourceBits = pixels.constBits();
    const qsizetype sourceStride = pixels.bytesPerLine();
    uchar* targetBits = Bitmap.bits();
    const qsizetype targetStride = Bitmap.bytesPerLine();
    for (int y = target.top(); y <= target.bottom(); ++y) {
        const int fromY = sourceIndex(y, toRows, fromRows, mirrorRows);
        if (fromY < 0 || fromY >= sourceHeight)
            continue;
        const QRgb* from = reinterpret_cast<const QRgb*>(sourceBits + fromY * sourceStride);
        QRgb* to = reinterpret_cast<QRgb*>(targetBits + y * targetStride) + target.left() + firstColumn;
        if (plainColumns) {
            std::memcpy(to, from + runStart, runLength * sizeof(QRgb));
        } else if (reversedColumns) {
            const QRgb* reversed = from + runStart;
            for (size_t i = 0; i < runLength; ++i)
                to[i] = reversed[-std::ptrdiff_t(i)];
        } else {
            for (size_t i = 0; i < runLength; ++i)
                to[i] = from[columns[i]];
        }
    }
    update(LogicalRect(target));
}

void TBitmapImage::CopyBlocks(const TBitmapImage& source, int32_t width, int32_t height,
                              const std::vector<TBlockCopy>& blocks)
{
    if (&source == this || width <= 0 || height <= 0 || blocks.empty()) {
        for (const TBlockCopy& block : blocks)
            CopyRect(BlockDestination(block, width, height), source, BlockSource(block, width, height));
        return;
    }
    PrepareToDraw();
    const QImage& from = source.Picture();
    if (from.format() != QImage::Format_RGB32) {
        for (const TBlockCopy& block : blocks)
            CopyRect(BlockDestination(block, width, height), from, BlockSource(block, width, height));
        return;
    }
    const QRect sourceBounds = from.rect();
    const QRect targetBounds = Bitmap.rect();
    const double sourceScale = ScaleOf(from);
    const uchar* sourceBits = from.constBits();
    const qsizetype sourceStride = from.bytesPerLine();
    uchar* targetBits = Bitmap.bits();
    const qsizetype targetStride = Bitmap.bytesPerLine();
    auto deviceBlock = [](int32_t left, int32_t top, int32_t width, int32_t height, double scale) {
        const int32_t deviceLeft = ScaledCoordinate(left, scale);
        const int32_t deviceTop = ScaledCoordinate(top, scale);
        return QRect(deviceLeft, deviceTop, ScaledCoordinate(left + width, scale) - deviceLeft,
                     ScaledCoordinate(top + height, scale) - deviceTop);
    };
    QRect changed;
    for (const TBlockCopy& block : blocks) {
        const QRect fromRect = deviceBlock(block.FromLeft, block.FromTop, width, height, sourceScale);
        const QRect toRect = deviceBlock(block.ToLeft, block.ToTop, width, height, Scale);
        if (!sourceBounds.contains(fromRect) || !targetBounds.contains(toRect) || fromRect.size() != toRect.size()) {
            // Partly outside, or of another size in device pixels: the general copy clips and scales it.
            CopyRect(BlockDestination(block, width, height), from, BlockSource(block, width, height));
            continue;
        }
        const int32_t rows = toRect.height();
        const int32_t columns = toRect.width();
        for (int32_t y = 0; y < rows; ++y) {
            const int32_t fromY = fromRect.top() + (block.FlipVert ? rows - 1 - y : y);
            const QRgb* fromLine = reinterpret_cast<const QRgb*>(sourceBits + fromY * sourceStride) + fromRect.left();
            QRgb* toLine = reinterpret_cast<QRgb*>(targetBits + (toRect.top() + y) * targetStride) + toRect.left();
            if (block.FlipHoriz) {
                const QRgb* reversed = fromLine + columns - 1;
                for (int32_t i = 0; i < columns; ++i)
                    toLine[i] = reversed[-i];
            } else {
                std::memcpy(toLine, fromLine, size_t(columns) * sizeof(QRgb));
            }
        }
        changed |= QRect(block.ToLeft, block.ToTop, width, height);
    }
    update(changed);
}

TRect TBitmapImage::BlockSource(const TBlockCopy& block, int32_t width, int32_t height)
{
    return {block.FromLeft, block.FromTop, block.FromLeft + width, block.FromTop + height};
}

TRect TBitmapImage::BlockDestination(const TBlockCopy& block, int32_t width, int32_t height)
{
    // The reversed edges of a mirrored stretching copy, one pixel outside the block.
    const int32_t left = block.ToLeft, top = block.ToTop, right = left + width, bottom = top + height;
    return {block.FlipHoriz ? right - 1 : left, block.FlipVert ? bottom - 1 : top, block.FlipHoriz ? left - 1 : right,
            block.FlipVert ? top - 1 : bottom};
}

void TBitmapImage::DrawGridFrames(int32_t cellWidth, int32_t cellHeight, int32_t columns, int32_t rows,
                                  const std::vector<QRgb>& colors)
{
    PrepareToDraw();
    if (cellWidth <= 0 || cellHeight <= 0 || columns <= 0 || rows <= 0 ||
        colors.size() < size_t(columns) * size_t(rows))
        return;
    const int width = Bitmap.width();
    const int height = Bitmap.height();
    uchar* bits = Bitmap.bits();
    const qsizetype stride = Bitmap.bytesPerLine();
    // In device pixels: each logical line of a frame covers ToDevice(x) .. ToDevice(x + 1) - 1.
    auto device = [this](int64_t logical) {
        return int64_t(ScaledCoordinate(int32_t(std::min<int64_t>(logical, INT32_MAX / 4)), Scale));
    };
    // Only the columns of cells that reach into the bitmap matter.
    int32_t shownColumns = 0;
    while (shownColumns < columns && device(int64_t{shownColumns} * cellWidth) < width)
        ++shownColumns;
    for (int32_t r = 0; r < rows; ++r) {
        const int64_t logicalTop = int64_t{r} * cellHeight;
        const int64_t top = device(logicalTop);
        if (top >= height)
            break;
        const int64_t topLineEnd = device(logicalTop + 1);
        const int64_t bottomLine = device(logicalTop + cellHeight - 1);
        const int64_t bottom = std::min<int64_t>(device(logicalTop + cellHeight), height) - 1;
        const QRgb* rowColors = colors.data() + size_t(r) * size_t(columns);
        for (int64_t y = top; y <= bottom; ++y) {
            QRgb* line = reinterpret_cast<QRgb*>(bits + y * stride);
            const bool edgeLine = y < topLineEnd || y >= bottomLine;
            for (int32_t c = 0; c < shownColumns; ++c) {
                const int64_t logicalLeft = int64_t{c} * cellWidth;
                const int64_t left = device(logicalLeft);
                const int64_t end = std::min<int64_t>(device(logicalLeft + cellWidth), width);
                if (edgeLine) {
                    std::fill(line + left, line + end, rowColors[c]);
                } else {
                    std::fill(line + left, line + std::min<int64_t>(device(logicalLeft + 1), end), rowColors[c]);
                    const int64_t rightLine = device(logicalLeft + cellWidth - 1);
                    if (rightLine < width)
                        std::fill(line + rightLine, line + end, rowColors[c]);
                }
            }
        }
    }
    const int logicalWidth = this->width();
    const int logicalHeight = this->height();
    update(QRect(0, 0, std::min<int64_t>(int64_t{columns} * cellWidth, logicalWidth),
                 std::min<int64_t>(int64_t{rows} * cellHeight, logicalHeight)));
}

void TBitmapImage::StretchDraw(const TRect& destination, const QImage& picture)
{
    PrepareToDraw();
    const QRect target(QPoint(destination.Left, destination.Top),
                       QPoint(destination.Right - 1, destination.Bottom - 1));
    if (target.isEmpty() || picture.isNull())
        return;
    if (target == rect() && picture.size() == Bitmap.size() && picture.format() == QImage::Format_RGB32) {
        Bitmap = picture;  // decoded at the control's device size already: share it, no copy
        Bitmap.setDevicePixelRatio(Scale);
    } else {
        QPainter painter(&Bitmap);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(target), picture, QRectF(picture.rect()));
    }
    update(target & rect());
}

void TBitmapImage::paintEvent(QPaintEvent* event)
{
    // Device pixel for device pixel: the bitmap is held at the screen's ratio.
    QPainter painter(this);
    const QImage& bitmap = Picture();
    for (const QRect& rect : event->region())
        painter.drawImage(QRectF(rect), bitmap, QRectF(DeviceRectAt(rect, Scale)));
}

void TBitmapImage::resizeEvent(QResizeEvent* event)
{
    FollowSize();
    QWidget::resizeEvent(event);
}

void TBitmapImage::mousePressEvent(QMouseEvent* event)
{
    if (OnMouseDown)
        OnMouseDown(*this, *event);
}

void TBitmapImage::mouseMoveEvent(QMouseEvent* event)
{
    if (OnMouseMove)
        OnMouseMove(*this, *event);
}

void TBitmapImage::mouseReleaseEvent(QMouseEvent* event)
{
    if (OnMouseUp)
        OnMouseUp(*this, *event);
}

void TBitmapImage::AskDragOver(QDragMoveEvent* event)
{
    // No rectangle with the answer: every move is asked again, since acceptance depends on
    // the cell under the pointer.
    if (OnDragOver && OnDragOver(*this, *event))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TBitmapImage::dragEnterEvent(QDragEnterEvent* event)
{
    if (!OnDragOver) {
        event->ignore();
        return;
    }
    // Entering must be accepted for the moves to be asked at all; a refused place takes no
    // action, so the cursor shows the refusal.
    if (OnDragOver(*this, *event)) {
        event->acceptProposedAction();
        return;
    }
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
}

void TBitmapImage::dragMoveEvent(QDragMoveEvent* event)
{
    AskDragOver(event);
}

void TBitmapImage::dropEvent(QDropEvent* event)
{
    if (!OnDragDrop) {
        event->ignore();
        return;
    }
    OnDragDrop(*this, *event);
    event->acceptProposedAction();
}
