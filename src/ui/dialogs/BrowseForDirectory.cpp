/*
 * Runs a modal folder dialog and passes the choice back through the same string that named the
 * starting folder.
 */
#include "ui/dialogs/BrowseForDirectory.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>

bool BrowseForDirectory(std::string& directory, const std::string& root, const std::string& caption, QWidget* owner)
{
    // Copied before the string is cleared; clearing it here lets the cancel path return without
    // touching it again.
    QString start = QString::fromStdString(directory);
    directory.clear();
    if (!QDir(start).exists())
        start = QString::fromStdString(root);

    QFileDialog dialog(owner ? owner : QApplication::activeWindow(), QString::fromStdString(caption), start);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setObjectName("BrowseForDirectoryDialog");
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    // Qt works with forward slashes; the caller gets the platform's separators.
    QString chosen = QDir::cleanPath(dialog.selectedFiles().constFirst());
    directory = QDir::toNativeSeparators(chosen).toStdString();
    return !directory.empty();
}
