#include "ui/results/BestResultsWindow.h"

#include "core/results/PlayClock.h"
#include "core/time/DateTime.h"
#include "ui/game/FileDialog.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHeaderView>
#include <QPixmap>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {
constexpr QSize ThumbnailSize(64, 48);

// An item shown as text and sorted by a number.
class TSortedItem : public QTableWidgetItem {
public:
    TSortedItem(const QString& text, double key) : QTableWidgetItem(text) { setData(Qt::UserRole, key); }
    // The table calls this when it sorts. Compared as text, "10" would come before "9"; by the
    // stored key it comes after.
    bool operator<(const QTableWidgetItem& other) const override
    {
        return data(Qt::UserRole).toDouble() < other.data(Qt::UserRole).toDouble();
    }
};

// The fraction of the day carries the time: 0.5 times 86400000 is 43200000 ms, twelve hours. What
// is left below a millisecond is cut off by the cast.
QString DateText(double date)
{
    // Days since 30 December 1899, as the local date and time.
    const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0));
    return epoch.addMSecs(qint64(date * 86400000.0)).toString("yyyy-MM-dd HH:mm");
}

// The item has no owner until setItem hands it to the table, which deletes it later; the same goes
// for NumberItem.
QTableWidgetItem* TimeItem(int64_t ms)
{
    return new TSortedItem(QString::fromStdString(PlayTimeText(ms)), double(ms));
}

QTableWidgetItem* NumberItem(int64_t value)
{
    return new TSortedItem(QString::number(value), double(value));
}
}  // namespace

QString BoardText(const TResultKey& key)
{
    return QString("%1 x %2%3").arg(key.Columns).arg(key.Rows).arg(key.Flipping ? ", flipping" : "");
}

TBestResultsWindow::TBestResultsWindow(QWidget* owner) : QDialog(owner)
{
    setObjectName("BestResultsWindow");
    setWindowTitle("Best results");
    setModal(false);
    Table = new QTableWidget(this);
    Table->setObjectName("BestResultsTable");
    Table->setColumnCount(10);
    Table->setHorizontalHeaderLabels({"Picture", "Board", "Best time", "Moves", "Wrong moves", "Undos", "Date",
                                      "Latest time", "Latest moves", "Games"});
    Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Table->setSelectionBehavior(QAbstractItemView::SelectRows);
    Table->setIconSize(ThumbnailSize);
    Table->verticalHeader()->setDefaultSectionSize(ThumbnailSize.height() + 4);
    Table->verticalHeader()->hide();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Table);
}

void TBestResultsWindow::ShowResults(const TBestResults& results)
{
    Table->setSortingEnabled(false);
    Table->setRowCount(int(results.Entries().size()));
    int row = 0;
    for (const TResultEntry& entry : results.Entries()) {
        const QString path = QString::fromStdString(entry.PictureName);
        auto* picture = new QTableWidgetItem(QFileInfo(path).fileName());
        picture->setToolTip(path);
        const QImage thumbnail = TFileDialog::PreviewOf(path, ThumbnailSize);
        if (!thumbnail.isNull())
            picture->setIcon(QPixmap::fromImage(thumbnail));
        Table->setItem(row, 0, picture);
        Table->setItem(row, 1, new TSortedItem(BoardText(entry.Key), entry.Key.Columns * 100 + entry.Key.Rows));
        Table->setItem(row, 2, TimeItem(entry.Best.Milliseconds));
        Table->setItem(row, 3, NumberItem(entry.Best.Moves));
        Table->setItem(row, 4, NumberItem(entry.Best.WrongMoves));
        Table->setItem(row, 5, NumberItem(entry.Best.Undos));
        Table->setItem(row, 6, new TSortedItem(DateText(entry.Best.Date), entry.Best.Date));
        Table->setItem(row, 7, TimeItem(entry.Latest.Milliseconds));
        Table->setItem(row, 8, NumberItem(entry.Latest.Moves));
        Table->setItem(row, 9, NumberItem(entry.Games));
        ++row;
    }
    Table->setSortingEnabled(true);
    Table->resizeColumnsToContents();
    if (SizedByPlayer.isValid())
        resize(SizedByPlayer);
    else
        FitToColumns();
}

void TBestResultsWindow::SetPlayerSize(QSize size)
{
    SizedByPlayer = size;
    if (size.isValid())
        resize(size);
}

void TBestResultsWindow::FitToColumns()
{
    const QScreen* screen = parentWidget() ? parentWidget()->screen() : this->screen();
    const QRect room = screen ? screen->availableGeometry() : QRect(0, 0, 1920, 1080);
    // The window manager's frame, known once the window has shown; a title bar's worth before.
    const QSize frameExtra = isVisible() ? frameGeometry().size() - size() : QSize(16, 40);
    const QMargins margins = layout()->contentsMargins();
    const int framing = 2 * Table->frameWidth();
    QHeaderView* columns = Table->horizontalHeader();
    const int rows = Table->verticalHeader()->length();
    const int tallest = room.height() - frameExtra.height() - margins.top() - margins.bottom() - framing;
    // Room for the vertical scroll bar only where the rows need it: beside a table that shows
    // them all it would be a strip of nothing.
    const bool rowsScroll = columns->sizeHint().height() + rows > tallest;
    const int scrollBar = rowsScroll ? Table->verticalScrollBar()->sizeHint().width() : 0;
    const int widest = room.width() - frameExtra.width() - margins.left() - margins.right() - framing - scrollBar;
    // Beyond the screen, the picture's name gives way (its full path is the tooltip) down to a
    // readable width; past that the table scrolls.
    if (columns->length() > widest) {
        const int others = columns->length() - columns->sectionSize(0);
        columns->resizeSection(0, std::max(widest - others, ThumbnailSize.width() + 80));
    }
    const QSize wanted(std::min(columns->length(), widest) + framing + scrollBar + margins.left() + margins.right(),
                       std::min(columns->sizeHint().height() + std::max(rows, 4 * Table->verticalHeader()->defaultSectionSize()),
                                tallest) + framing + margins.top() + margins.bottom());
    Fitted = wanted;
    resize(wanted);
    if (isVisible()) {
        // Kept inside the work area.
        const QRect frame = frameGeometry();
        const QPoint inside(std::clamp(frame.left(), room.left(), std::max(room.left(), room.right() - frame.width() + 1)),
                            std::clamp(frame.top(), room.top(), std::max(room.top(), room.bottom() - frame.height() + 1)));
        move(pos() + inside - frame.topLeft());
    }
}

void TBestResultsWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Shown, the table has its style's fonts and margins, and the frame is known.
    if (!SizedByPlayer.isValid()) {
        Table->resizeColumnsToContents();
        FitToColumns();
    }
}

void TBestResultsWindow::resizeEvent(QResizeEvent* event)
{
    // A size the window did not give itself is the player's (the frame's edge, maximising).
    if (isVisible() && event->size() != Fitted && !isMaximized() && !isFullScreen())
        SizedByPlayer = event->size();
    QDialog::resizeEvent(event);
}
