#pragma once
// A file dialog that remembers its file name between uses, as the game's dialogs do: it opens
// in the folder of that name with the name offered, and a confirmed choice becomes the new
// name. The filter is kept in the "Name (pattern)|pattern" form the game states it in and is
// translated for Qt when the dialog opens.

#include <QFileDialog>
#include <QImage>
#include <QStringList>
#include <QString>
#include <string>

class QWidget;

// "Picture (*.bmp;*.png;)|*.bmp;*.png;" becomes "Picture (*.bmp *.png)"; several pairs become
// several Qt filters.
QStringList QtFiltersFromPairs(const std::string& filter);

class TFileDialog {
public:
    TFileDialog(QWidget* parent, QFileDialog::AcceptMode mode, const QString& objectName);

    std::string FileName;
    std::string Filter;
    // Folders shown as places beside the file list (those that exist when the dialog opens).
    QStringList Places;
    // A picture preview of the file under the cursor, beside the list.
    bool PreviewPictures = false;

    // Shows the dialog modally; true when the user confirmed a file, which is then FileName.
    bool Execute();

    // The Qt dialog itself (owned by the parent window), for tests that answer it. It is made
    // at its first use: building a file dialog (its icons, its file system model) cost more
    // than the rest of the game window's start-up.
    QFileDialog* Dialog() const;

    // The preview's picture of the file, fitted into the preview box; null when it is no
    // picture that can be read. Pictures are opened as a load opens them (size limits, SVG
    // without references to other files).
    static QImage PreviewOf(const QString& fileName, QSize box);

private:
    void AddPreview() const;

    QWidget* Parent;
    QFileDialog::AcceptMode Mode;
    QString ObjectName;
    mutable QFileDialog* QtDialog = nullptr;
};
