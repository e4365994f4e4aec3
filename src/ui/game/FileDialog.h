#pragma once
// A file dialog that remembers its file name between uses, as the game's dialogs do: it opens
// in the folder of that name with the name offered (selected, so that typing replaces it), and
// a confirmed choice becomes the new name. The filter is kept in the "Name (pattern)|pattern"
// form the game states it in and is translated for Qt when the dialog opens.

#include <QFileDialog>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QString>

#include <atomic>
#include <memory>
#include <string>

class QLabel;
class QThreadPool;
class QWidget;

// "Picture (*.bmp;*.png;)|*.bmp;*.png;" becomes "Picture (*.bmp *.png)"; several pairs become
// several Qt filters.
QStringList QtFiltersFromPairs(const std::string& filter);

// A folder beside the file list.
struct TFilePlace {
    QString Folder;
    QString Name;  // what the side bar calls it; empty: the folder's own name
};

class TFileDialog {
public:
    TFileDialog(QWidget* parent, QFileDialog::AcceptMode mode, const QString& objectName);
    ~TFileDialog();

    std::string FileName;
    std::string Filter;
    // Shown beside the file list (those that exist when the dialog opens), in this order.
    QList<TFilePlace> Places;
    // A picture preview of the file under the selection, beside the list.
    bool PreviewPictures = false;

    // Shows the dialog modally; true when the user confirmed a file, which is then FileName.
    bool Execute();

    // The Qt dialog itself (owned by the parent window), for tests that answer it. It is made
    // at its first use: building a file dialog (its icons, its file system model) cost more
    // than the rest of the game window's start-up.
    QFileDialog* Dialog() const;

    // The preview's picture of the file, fitted into the preview box; null when it is no
    // picture that can be read. Pictures are opened as a load opens them (size limits, SVG
    // without references to other files). Touches no widget: the dialog runs it in a worker.
    static QImage PreviewOf(const QString& fileName, QSize box);

    // The file that a name of the dialog stands for, as the system names it. On Linux a file
    // name is bytes; one that is no UTF-8 shows in the dialog with U+FFFD for what is not text,
    // and that text names no file. Such a name is looked up among the entries of its folder
    // that show the same; the name's own UTF-8 when it names a file, or nothing matches once.
    static std::string FileOnDisk(const QString& shown);

private:
    void AddPreview() const;
    void NamePlaces() const;
    // The sizes shown whole, and the dialog made wide enough for the list's columns.
    void FitColumns() const;
    // The name's text selected once the dialog shows, so that typing replaces it.
    void SelectOfferedName() const;
    // Decodes the preview of the file in the worker, unless it is the one shown already.
    void Preview(const QString& fileName) const;

    QWidget* Parent;
    QFileDialog::AcceptMode Mode;
    QString ObjectName;
    mutable QPointer<QFileDialog> QtDialog;  // owned by the parent, or by this once it goes
    mutable QLabel* PreviewLabel = nullptr;
    mutable QString PreviewedFile;
    // One decode at a time; a later file makes those waiting pointless (Generation).
    mutable std::unique_ptr<QThreadPool> PreviewDecoder;
    std::shared_ptr<std::atomic<int>> Generation = std::make_shared<std::atomic<int>>(0);
};
