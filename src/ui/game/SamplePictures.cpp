#include "ui/game/SamplePictures.h"

#include "core/path/MatchesSpec.h"
#include "core/path/PathStyle.h"
#include "ui/game/GameFilesDirectory.h"
#include "ui/game/TMosavelForm.h"
#include "ui/picture/PictureFile.h"

#include <QDir>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {
// A folder of many files is no folder of samples to show on a board.
constexpr int MaxSamples = 16;
constexpr int Margin = 6;  // around each preview, in logical pixels
// The previews' shape for the grid, whatever each picture's own: the samples' 4:3.
constexpr double GridAspect = 4.0 / 3.0;
// Decoded larger than their cell is now, so that a larger window still shows them sharp.
constexpr double PreviewHeadroom = 1.5;
}  // namespace

namespace {
std::string& PointedFolder()
{
    static std::string folder;
    return folder;
}
}  // namespace

std::string SamplePicturesFolder()
{
    if (!PointedFolder().empty())
        return PointedFolder();
    return GetGameSharedDirectory() + "Pictures" + NativePathStyle.Delimiter;
}

void PointSamplePicturesAt(std::string folder)
{
    PointedFolder() = std::move(folder);
}

TSamplePictures::TSamplePictures(TMosavelForm& form)
    : QWidget(form.PuzzlePictureGroupBox)
    , Form(form)
{
    setObjectName("SamplePictures");
    Folder = QString::fromStdString(SamplePicturesFolder());
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAccessibleName("Sample pictures");
    setAccessibleDescription("Pictures to play. Click one, or choose one with the arrow keys and press Enter.");
    Pool.setMaxThreadCount(1);
    Form.PuzzlePictureGroupBox->installEventFilter(this);
    FitToBoard();
    Form.Game.AddObserver(this);
}

TSamplePictures::~TSamplePictures()
{
    if (Observing)
        Form.Game.RemoveObserver(this);
    Stopping->store(true);
    Pool.waitForDone();
}

void TSamplePictures::GameChanged(const TGame& game, const TGameChange&)
{
    if (!game.HasPicture())
        return;
    // The board is the game's from here: this view is not needed again, and follows nothing
    // of a window that may go before the event loop deletes it.
    Form.Game.RemoveObserver(this);
    Form.PuzzlePictureGroupBox->removeEventFilter(this);
    Observing = false;
    if (Form.SamplePictures == this)
        Form.SamplePictures = nullptr;
    hide();
    Stopping->store(true);
    deleteLater();
}

bool TSamplePictures::eventFilter(QObject* watched, QEvent* event)
{
    if (Observing && watched == Form.PuzzlePictureGroupBox && event->type() == QEvent::Resize)
        FitToBoard();
    return QWidget::eventFilter(watched, event);
}

void TSamplePictures::FitToBoard()
{
    // Where the board's picture will be: the group box less its frame and caption.
    const QWidget* box = Form.PuzzlePictureGroupBox;
    const int top = Form.PuzzlePictureImage ? Form.PuzzlePictureImage->y() : 20;
    setGeometry(5, top, std::max(0, box->width() - 10), std::max(0, box->height() - top - 5));
}

// --- The grid ---

namespace {
int LabelHeight(const QFontMetrics& metrics)
{
    return metrics.height() + 4;
}

// The preview box of a grid of that many columns: the largest 4:3 box its cells hold.
QSize BoxFor(QSize area, int count, int columns, int labelHeight)
{
    const int rows = (count + columns - 1) / columns;
    const int cellWidth = area.width() / columns - 2 * Margin;
    const int cellHeight = area.height() / rows - 2 * Margin - labelHeight;
    if (cellWidth <= 0 || cellHeight <= 0)
        return {};
    const int width = std::min(cellWidth, int(std::floor(cellHeight * GridAspect)));
    return {width, int(std::floor(width / GridAspect))};
}
}  // namespace

int TSamplePictures::Columns() const
{
    const int count = int(Samples_.size());
    int best = 1;
    int bestWidth = -1;
    for (int columns = 1; columns <= count; ++columns) {
        const int width = BoxFor(size(), count, columns, LabelHeight(fontMetrics())).width();
        if (width > bestWidth) {
            best = columns;
            bestWidth = width;
        }
    }
    return best;
}

QRect TSamplePictures::CellRect(int sample) const
{
    const int count = int(Samples_.size());
    if (sample < 0 || sample >= count)
        return {};
    const int columns = Columns();
    const int rows = (count + columns - 1) / columns;
    const int label = LabelHeight(fontMetrics());
    const QSize box = BoxFor(size(), count, columns, label);
    if (box.isEmpty())
        return {};
    const QSize cell(box.width() + 2 * Margin, box.height() + label + 2 * Margin);
    // The grid in the middle of the board; a last row that is not full, in the middle too.
    const int inRow = sample / columns == rows - 1 ? count - (rows - 1) * columns : columns;
    const int left = (width() - inRow * cell.width()) / 2;
    const int top = (height() - rows * cell.height()) / 2;
    return {left + sample % columns * cell.width(), top + sample / columns * cell.height(), cell.width(), cell.height()};
}

QRect TSamplePictures::PreviewRect(int sample) const
{
    const QRect cell = CellRect(sample);
    if (cell.isEmpty())
        return {};
    const QRect box(cell.x() + Margin, cell.y() + Margin, cell.width() - 2 * Margin,
                    cell.height() - 2 * Margin - LabelHeight(fontMetrics()));
    const QImage& preview = Samples_[size_t(sample)].Preview;
    if (preview.isNull())
        return box;
    const QSize fitted = (preview.deviceIndependentSize().toSize()).scaled(box.size(), Qt::KeepAspectRatio);
    return {box.x() + (box.width() - fitted.width()) / 2, box.y() + (box.height() - fitted.height()) / 2,
            fitted.width(), fitted.height()};
}

int TSamplePictures::SampleAt(QPoint point) const
{
    for (int k = 0; k < int(Samples_.size()); ++k)
        if (CellRect(k).contains(point))
            return k;
    return -1;
}

// --- Reading the samples, after the first paint ---

void TSamplePictures::Start()
{
    const QString folder = Folder;
    // The patterns the picture commands take, so that every sample shown loads; worked out on
    // the window's thread as for any command (asked in a worker, every decoder's plugin loaded
    // there kept the Windows game from ending under Wine).
    const std::string patterns = Form.GetPictureExtensions();
    std::shared_ptr<std::atomic<bool>> stopping = Stopping;
    Pool.start([this, folder, patterns, stopping] {
        std::vector<TSample> samples;
        for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files | QDir::Readable, QDir::Name)) {
            if (stopping->load() || int(samples.size()) == MaxSamples)
                break;
            if (!MatchesSpec(file.filePath().toStdString(), patterns))
                continue;
            samples.push_back({file.filePath(), file.completeBaseName(), {}});
        }
        if (!stopping->load())
            QMetaObject::invokeMethod(this, [this, samples = std::move(samples)]() mutable { TakeList(std::move(samples)); },
                                      Qt::QueuedConnection);
    });
}

void TSamplePictures::TakeList(std::vector<TSample> samples)
{
    Samples_ = std::move(samples);
    ListRead = true;
    Pending = int(Samples_.size());
    update();
    if (Samples_.empty())
        return;
    const QSize box = PreviewRect(0).size().isEmpty() ? QSize(320, 240) : PreviewRect(0).size();
    const double scale = devicePixelRatioF() * PreviewHeadroom;
    const QSize wanted(int(std::ceil(box.width() * scale)), int(std::ceil(box.height() * scale)));
    const double ratio = devicePixelRatioF();
    std::shared_ptr<std::atomic<bool>> stopping = Stopping;
    for (int k = 0; k < int(Samples_.size()); ++k) {
        const QString path = Samples_[size_t(k)].Path;
        Pool.start([this, k, path, wanted, ratio, stopping] {
            if (stopping->load())
                return;
            QImage preview;
            // The game's own checks first (size limits, SVG without other files); a sample that
            // cannot be read keeps its name and an empty place.
            TPictureFile picture(path);
            if (picture.IsReadable()) {
                const QSize fitted = picture.Size().scaled(wanted, Qt::KeepAspectRatio).boundedTo(picture.Size());
                if (!fitted.isEmpty()) {
                    try {
                        preview = picture.Decode(fitted).convertToFormat(QImage::Format_ARGB32_Premultiplied);
                        preview.setDevicePixelRatio(ratio);
                    } catch (...) {
                        preview = {};
                    }
                }
            }
            if (!stopping->load())
                QMetaObject::invokeMethod(this, [this, k, preview] { PreviewMade(k, preview); }, Qt::QueuedConnection);
        });
    }
}

void TSamplePictures::PreviewMade(int sample, QImage preview)
{
    if (sample < 0 || sample >= int(Samples_.size()))
        return;
    Samples_[size_t(sample)].Preview = std::move(preview);
    --Pending;
    update(CellRect(sample));
}

// --- Painting and input ---

void TSamplePictures::paintEvent(QPaintEvent*)
{
    if (!Started) {
        Started = true;
        // Never in the way of the first paint: the folder is read once it is done.
        QTimer::singleShot(0, this, [this] { Start(); });
    }
    // A game on its way (the one resumed at start) comes first.
    if (Form.LoadingPicture()) {
        QTimer::singleShot(50, this, [this] { update(); });
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const int label = LabelHeight(fontMetrics());
    for (int k = 0; k < int(Samples_.size()); ++k) {
        const TSample& sample = Samples_[size_t(k)];
        const QRect cell = CellRect(k);
        if (cell.isEmpty())
            continue;
        const QRect preview = PreviewRect(k);
        if (!sample.Preview.isNull())
            painter.drawImage(preview, sample.Preview);
        else
            painter.fillRect(preview, palette().color(QPalette::Midlight));
        if (k == Hovered || (k == Current_ && hasFocus())) {
            QPen pen(palette().color(QPalette::Highlight), k == Current_ && hasFocus() ? 3 : 1);
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(preview.adjusted(-2, -2, 1, 1));
        }
        const QRect text(cell.x(), preview.bottom() + 3, cell.width(), label);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(text, Qt::AlignHCenter | Qt::AlignTop,
                         fontMetrics().elidedText(sample.Name, Qt::ElideRight, cell.width() - 2));
    }
}

void TSamplePictures::mousePressEvent(QMouseEvent* event)
{
    Pressed = event->button() == Qt::LeftButton ? SampleAt(event->position().toPoint()) : -1;
    if (Pressed >= 0) {
        Current_ = Pressed;
        update();
    }
    QWidget::mousePressEvent(event);
}

void TSamplePictures::mouseReleaseEvent(QMouseEvent* event)
{
    const int released = event->button() == Qt::LeftButton ? SampleAt(event->position().toPoint()) : -1;
    const int pressed = Pressed;
    Pressed = -1;
    if (released >= 0 && released == pressed)
        Choose(released);
}

void TSamplePictures::mouseMoveEvent(QMouseEvent* event)
{
    const int hovered = SampleAt(event->position().toPoint());
    if (hovered != Hovered) {
        Hovered = hovered;
        setCursor(hovered >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
        update();
    }
}

void TSamplePictures::leaveEvent(QEvent*)
{
    if (Hovered >= 0) {
        Hovered = -1;
        update();
    }
}

void TSamplePictures::keyPressEvent(QKeyEvent* event)
{
    const int count = int(Samples_.size());
    if (count == 0 || event->modifiers() & ~Qt::KeypadModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    const int columns = Columns();
    int moved = Current_ < 0 ? 0 : Current_;
    switch (event->key()) {
    case Qt::Key_Left:
        moved = std::max(0, moved - 1);
        break;
    case Qt::Key_Right:
        moved = std::min(count - 1, moved + 1);
        break;
    case Qt::Key_Up:
        moved = moved >= columns ? moved - columns : moved;
        break;
    case Qt::Key_Down:
        moved = moved + columns < count ? moved + columns : moved;
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Choose(moved);
        return;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    Current_ = moved;
    update();
}

void TSamplePictures::focusInEvent(QFocusEvent* event)
{
    if (Current_ < 0 && !Samples_.empty())
        Current_ = 0;
    update();
    QWidget::focusInEvent(event);
}

void TSamplePictures::focusOutEvent(QFocusEvent* event)
{
    update();
    QWidget::focusOutEvent(event);
}

void TSamplePictures::Choose(int sample)
{
    if (sample < 0 || sample >= int(Samples_.size()))
        return;
    Current_ = sample;
    Form.LoadGameFromPictureInBackground(Samples_[size_t(sample)].Path.toStdString());
}
