#include "ui/game/FileDialog.h"

#include "core/path/PathText.h"

#include <QDir>
#include <QWidget>

QStringList QtFiltersFromPairs(const std::string& filter)
{
    const QStringList parts = QString::fromStdString(filter).split('|');
    QStringList filters;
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

QFileDialog* TFileDialog::Dialog() const
{
    if (QtDialog)
        return QtDialog;
    QtDialog = new QFileDialog(Parent);
    QtDialog->setObjectName(ObjectName);
    QtDialog->setAcceptMode(Mode);
    if (Mode == QFileDialog::AcceptOpen) {
        QtDialog->setFileMode(QFileDialog::ExistingFile);
    } else {
        // The game asks before it overwrites, and saves a name as typed.
        QtDialog->setFileMode(QFileDialog::AnyFile);
        QtDialog->setOption(QFileDialog::DontConfirmOverwrite);
    }
    return QtDialog;
}

bool TFileDialog::Execute()
{
    Dialog();
    QtDialog->setNameFilters(QtFiltersFromPairs(Filter));
    const QString directory = QString::fromStdString(GetParentPath(FileName));
    if (!directory.isEmpty() && QDir(directory).exists())
        QtDialog->setDirectory(directory);
    // A name with wildcards only narrows the listing; the filter does that already.
    const QString name = QString::fromStdString(GetPathName(FileName));
    QtDialog->selectFile(name.contains('*') || name.contains('?') ? QString() : name);
    if (QtDialog->exec() != QDialog::Accepted || QtDialog->selectedFiles().isEmpty())
        return false;
    FileName = QDir::toNativeSeparators(QtDialog->selectedFiles().first()).toStdString();
    return true;
}
