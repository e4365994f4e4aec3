#include "ui/game/FileDialog.h"

#include "core/path/PathText.h"

#include "core/error/Err.h"
#include "core/error/Protocol.h"
#include "core/picture/FitPictureSize.h"
#include "platform/FileQueries.h"
#include "ui/picture/PictureFile.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QThreadPool>
#include <QTimer>
#include <QTreeView>
#include <QUrl>
#include <QWidget>

#include <algorithm>

namespace {
constexpr int PreviewSide = 200;
// The roles of the side bar's model in Qt's widget dialog.
constexpr int PlaceUrlRole = Qt::UserRole + 1;
constexpr int PlaceEnabledRole = Qt::UserRole + 2;

QString PlaceKey(const QString& folder)
{
    return QDir::cleanPath(QDir::fromNativeSeparators(folder));
}

// The side bar names a place after its folder; the game's own places carry names of their own
// ("Sample pictures" rather than a second "Pictures"), kept as the place's accessible text,
// which Qt's side bar leaves alone when it names its places anew.
class TPlaceNames : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // As Qt's own side bar: a place that is gone shows disabled.
        if (const QVariant enabled = index.data(PlaceEnabledRole); enabled.isValid() && !enabled.toBool())
            option->state &= ~QStyle::State_Enabled;
        if (const QString name = index.data(Qt::AccessibleTextRole).toString(); !name.isEmpty())
            option->text = name;
    }
};

// Qt's dialog refuses a chosen name that is no file by its text; a name whose bytes are no
// UTF-8 is such a name although the file is there (TFileDialog::FileOnDisk).
class TGameFileDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    void accept() override
    {
        const QStringList files = selectedFiles();
        if (fileMode() == QFileDialog::ExistingFile && files.size() == 1 && !QFileInfo::exists(files.first()) &&
            GetFileKind(TFileDialog::FileOnDisk(files.first())) == TFileKind::File) {
            QDialog::accept();
            return;
        }
        QFileDialog::accept();
    }
};

// The dialog's own widgets, where Qt's widget dialog is used (none for a native one).
template <typename T>
T* Part(const QFileDialog* dialog, const char* name)
{
    return dialog->findChild<T*>(name);
}
}  // namespace

QStringList QtFiltersFromPairs(const std::string& filter)
{
    const QStringList parts = QString::fromStdString(filter).split('|');
    QStringList filters;
    // Parts are taken in twos, name then patterns; a last part without a partner is dropped, so an
    // empty filter gives no filters. For "Picture (*.bmp;*.png;)|*.bmp;*.png;" the name is cut to
    // "Picture", the empty pattern after the last semicolon is skipped, and the result is "Picture
    // (*.bmp *.png)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString name = parts[i].trimmed();
        // The name repeats the patterns in parentheses; Qt reads them from there, blank-separated.
        if (const qsizetype open = name.lastIndexOf(" ("); open >= 0 && name.endsWith(')'))
            name.truncate(open);
        const QStringList patterns = parts[i + 1].split(';', Qt::SkipEmptyParts);
        filters << QString("%1 (%2)").arg(name, patterns.join(' '));
    }
    return filters;
}

TFileDialog::TFileDialog(QWidget* parent, QFileDialog::AcceptMode mode, const QString& objectName)
    : Parent(parent)
    , Mode(mode)
    , ObjectName(objectName)
{
}

TFileDialog::~TFileDialog()
{
    if (PreviewDecoder) {
        ++*Generation;  // what waits is not decoded any more
        PreviewDecoder->clear();
        PreviewDecoder->waitForDone();
    }
    delete QtDialog.data();
}

QFileDialog* TFileDialog::Dialog() const
{
    if (QtDialog)
        return QtDialog;
    QtDialog = new TGameFileDialog(Parent);
    QtDialog->setObjectName(ObjectName);
    QtDialog->setAcceptMode(Mode);
    if (Mode == QFileDialog::AcceptOpen) {
        QtDialog->setFileMode(QFileDialog::ExistingFile);
    } else {
        // The game asks before it overwrites, and saves a name as typed.
        QtDialog->setFileMode(QFileDialog::AnyFile);
        QtDialog->setOption(QFileDialog::DontConfirmOverwrite);
    }
    if (PreviewPictures)
        AddPreview();
    // The name completer's list can still be open when Enter confirms a typed name: left open
    // over the game, it would take the player's next key.
    QObject::connect(QtDialog, &QDialog::finished, QtDialog, [dialog = QtDialog] {
        for (QCompleter* completer : dialog->findChildren<QCompleter*>())
            if (QAbstractItemView* popup = completer->popup(); popup && popup->isVisible())
                popup->hide();
    });
    if (auto* model = QtDialog->findChild<QFileSystemModel*>()) {
        QObject::connect(model, &QFileSystemModel::directoryLoaded, QtDialog, [this] {
            // The listing of a folder arrives after the dialog has shown: its sizes and the
            // offered name's selection are set once it is there.
            FitColumns();
            SelectOfferedName();
            if (PreviewLabel)
                Preview(QtDialog->selectedFiles().value(0));
        });
    }
    return QtDialog;
}

QImage TFileDialog::PreviewOf(const QString& fileName, QSize box)
{
    // Folders come here too as the cursor moves through the list; they give a null image.
    if (!QFileInfo(fileName).isFile())
        return {};
    QImage preview;
    // A file that is no picture shows no preview; nothing of it is reported.
    IgnoreFailures("TFileDialog::PreviewOf", [&] {
        TPictureFile picture(fileName);
        if (!picture.IsReadable())
            return;
        int32_t width = 0, height = 0;
        FitPictureSize(picture.Size().width(), picture.Size().height(), box.width(), box.height(), false, width,
                       height);
        if (width > 0 && height > 0)
            preview = picture.Decode(QSize(width, height));
    });
    return preview;
}

std::string TFileDialog::FileOnDisk(const QString& shown)
{
    const std::string direct = QDir::toNativeSeparators(shown).toStdString();
    if (!shown.contains(QChar::ReplacementCharacter) || PathEntryExists(direct))
        return direct;
    // Component by component from the first: each name that is not there as it shows is
    // the one entry of its folder that shows so.
    const QStringList parts = QDir::fromNativeSeparators(shown).split('/');
    const std::string delimiter(1, NativePathStyle.Delimiter);
    std::string found = parts.first().toStdString();
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QString& part = parts[i];
        const std::string folder = found.empty() ? delimiter : found;
        const std::string asShown = IncludeBackslash(folder) + part.toStdString();
        if (!part.contains(QChar::ReplacementCharacter) || PathEntryExists(asShown)) {
            found = asShown;
            continue;
        }
        std::string match;
        int matches = 0;
        for (const std::string& name : ListFolderNames(folder))
            if (QFile::decodeName(QByteArray::fromStdString(name)) == part) {
                match = name;
                ++matches;
            }
        if (matches != 1)
            return direct;  // not there, or two names that show alike: which one is not known
        found = IncludeBackslash(folder) + match;
    }
    return found;
}

void TFileDialog::AddPreview() const
{
    // The widget dialog, whose layout has room for the preview beside the list.
    QtDialog->setOption(QFileDialog::DontUseNativeDialog);
    auto* grid = qobject_cast<QGridLayout*>(QtDialog->layout());
    if (!grid)
        return;
    PreviewLabel = new QLabel(QtDialog);
    PreviewLabel->setObjectName("PicturePreview");
    PreviewLabel->setFixedSize(PreviewSide, PreviewSide);
    PreviewLabel->setAlignment(Qt::AlignCenter);
    grid->addWidget(PreviewLabel, 1, grid->columnCount(), 1, 1);
    PreviewDecoder = std::make_unique<QThreadPool>();
    PreviewDecoder->setMaxThreadCount(1);
    // The file under the list's cursor, or the one selected (the offered name once its folder
    // is read, a name chosen with the keys).
    QObject::connect(QtDialog, &QFileDialog::currentChanged, PreviewLabel,
                     [this](const QString& path) { Preview(path); });
    if (auto* list = Part<QListView>(QtDialog, "listView"); list && list->selectionModel())
        QObject::connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, PreviewLabel,
                         [this] { Preview(QtDialog->selectedFiles().value(0)); });
}

void TFileDialog::Preview(const QString& fileName) const
{
    if (fileName == PreviewedFile)
        return;
    PreviewedFile = fileName;
    const int generation = ++*Generation;
    PreviewLabel->setPixmap(QPixmap());
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile())
        return;
    const qreal ratio = PreviewLabel->devicePixelRatioF();
    const QSize box = QSize(PreviewSide, PreviewSide) * ratio;
    // The decode of a large picture takes longer than a frame: in the worker, so that the
    // dialog and the game keep painting; only the last file asked for is shown.
    PreviewDecoder->start([fileName, box, ratio, generation, current = Generation, label = QPointer(PreviewLabel)] {
        if (*current != generation)
            return;
        const QImage picture = PreviewOf(fileName, box);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [picture, ratio, generation, current, label] {
                if (!label || *current != generation)
                    return;
                QPixmap shown = QPixmap::fromImage(picture);
                shown.setDevicePixelRatio(ratio);
                label->setPixmap(shown);
            },
            Qt::QueuedConnection);
    });
}

void TFileDialog::NamePlaces() const
{
    auto* sideBar = Part<QListView>(QtDialog, "sidebar");
    if (!sideBar)
        return;
    if (!dynamic_cast<TPlaceNames*>(sideBar->itemDelegate())) {
        QAbstractItemDelegate* before = sideBar->itemDelegate();
        sideBar->setItemDelegate(new TPlaceNames(sideBar));
        delete before;
    }
    QAbstractItemModel* model = sideBar->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        const QString folder = PlaceKey(index.data(PlaceUrlRole).toUrl().toLocalFile());
        for (const TFilePlace& place : Places)
            if (!place.Name.isEmpty() && PlaceKey(place.Folder) == folder)
                model->setData(index, place.Name, Qt::AccessibleTextRole);
    }
}

void TFileDialog::FitColumns() const
{
    auto* details = Part<QTreeView>(QtDialog, "treeView");
    if (!details || !QtDialog->isVisible())
        return;
    // The sizes, types and dates whole; the name column keeps the width it has.
    for (int column = 1; column < details->header()->count(); ++column)
        details->resizeColumnToContents(column);
    // Wide enough for every column beside the places and the preview, within the screen.
    const int overflow = details->header()->length() - details->viewport()->width();
    const QScreen* screen = QtDialog->screen();
    if (overflow <= 0 || !screen)
        return;
    const QRect room = screen->availableGeometry();
    const QRect frame = QtDialog->frameGeometry();
    const int width = std::min(QtDialog->width() + overflow, room.width() - (frame.width() - QtDialog->width()));
    if (width <= QtDialog->width())
        return;
    QtDialog->resize(width, QtDialog->height());
    const QRect grown = QtDialog->frameGeometry();
    const int left = std::clamp(grown.left(), room.left(), std::max(room.left(), room.right() - grown.width() + 1));
    QtDialog->move(QtDialog->pos() + QPoint(left - grown.left(), 0));
}

void TFileDialog::SelectOfferedName() const
{
    auto* name = Part<QLineEdit>(QtDialog, "fileNameEdit");
    if (name && !name->isModified())
        name->selectAll();
}

bool TFileDialog::Execute()
{
    Dialog();
    QtDialog->setNameFilters(QtFiltersFromPairs(Filter));
    if (!Places.isEmpty()) {
        QList<QUrl> places;
        for (const TFilePlace& place : Places)
            if (QDir(place.Folder).exists())
                places << QUrl::fromLocalFile(QDir::cleanPath(place.Folder));
        QtDialog->setSidebarUrls(places);
        NamePlaces();
    }
    const QString directory = QString::fromStdString(GetParentPath(FileName));
    if (!directory.isEmpty() && QDir(directory).exists())
        QtDialog->setDirectory(directory);
    // A name with wildcards only narrows the listing; the filter does that already.
    const QString name = QString::fromStdString(GetPathName(FileName));
    QtDialog->selectFile(name.contains('*') || name.contains('?') ? QString() : name);
    PreviewedFile.clear();
    // Once the dialog shows, laid out: the places' names whole, the offered name selected.
    QTimer::singleShot(0, QtDialog, [this] {
        auto* sideBar = Part<QListView>(QtDialog, "sidebar");
        auto* splitter = Part<QSplitter>(QtDialog, "splitter");
        if (sideBar && splitter && splitter->count() == 2) {
            const int wanted = sideBar->sizeHintForColumn(0) + 2 * sideBar->frameWidth() +
                               sideBar->verticalScrollBar()->sizeHint().width();
            QList<int> sizes = splitter->sizes();
            if (sizes.size() == 2 && sizes[0] < wanted) {
                const int total = sizes[0] + sizes[1];
                sizes = {wanted, std::max(total - wanted, 0)};
                splitter->setSizes(sizes);
            }
        }
        FitColumns();
        SelectOfferedName();
        if (PreviewLabel)
            Preview(QtDialog->selectedFiles().value(0));
    });
    if (QtDialog->exec() != QDialog::Accepted || QtDialog->selectedFiles().isEmpty())
        return false;
    FileName = FileOnDisk(QtDialog->selectedFiles().first());
    return true;
}
