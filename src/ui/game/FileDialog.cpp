/*
 * Runs a modal file dialog around a remembered file name, with an optional picture preview. The Qt
 * dialog is built once, on first use, and then kept; the mode and the preview switch are read only
 * at that moment, so they must be set before it. The filter, the places and the file name are
 * applied again on each Execute, and only a confirmed choice changes the file name.
 */
#include "ui/game/FileDialog.h"

#include "core/path/PathText.h"

#include "core/error/Err.h"
#include "core/error/Protocol.h"
#include "core/picture/FitPictureSize.h"
#include "ui/picture/PictureFile.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPixmap>
#include <QUrl>
#include <QWidget>

namespace {
constexpr int PreviewSide = 200;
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
    if (PreviewPictures)
        AddPreview();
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

void TFileDialog::AddPreview() const
{
    // The widget dialog, whose layout has room for the preview beside the list.
    QtDialog->setOption(QFileDialog::DontUseNativeDialog);
    // Without a grid layout the cast gives null and the dialog simply stays without a preview.
    auto* grid = qobject_cast<QGridLayout*>(QtDialog->layout());
    if (!grid)
        return;
    auto* preview = new QLabel(QtDialog);
    preview->setObjectName("PicturePreview");
    preview->setFixedSize(PreviewSide, PreviewSide);
    preview->setAlignment(Qt::AlignCenter);
    grid->addWidget(preview, 1, grid->columnCount(), 1, 1);
    QObject::connect(QtDialog, &QFileDialog::currentChanged, preview, [preview](const QString& path) {
        // Fitted in device pixels to stay sharp: at a ratio of 2 the box is 400 by 400, and the
        // ratio set on the pixmap brings it back to 200 on screen. A null picture clears the
        // previous preview.
        const QImage picture = PreviewOf(path, QSize(PreviewSide, PreviewSide) * preview->devicePixelRatioF());
        QPixmap shown = QPixmap::fromImage(picture);
        shown.setDevicePixelRatio(preview->devicePixelRatioF());
        preview->setPixmap(shown);
    });
}

bool TFileDialog::Execute()
{
    Dialog();
    QtDialog->setNameFilters(QtFiltersFromPairs(Filter));
    if (!Places.isEmpty()) {
        QList<QUrl> places;
        for (const QString& place : Places)
            if (QDir(place).exists())
                places << QUrl::fromLocalFile(place);
        // Replaces Qt's own sidebar entries, even with an empty list when none of the places
        // exists; with no places given the sidebar is left alone.
        QtDialog->setSidebarUrls(places);
    }
    const QString directory = QString::fromStdString(GetParentPath(FileName));
    // If the remembered folder is gone, the dialog stays in the folder it already has.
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
