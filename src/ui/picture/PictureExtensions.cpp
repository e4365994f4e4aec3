/*
 * Builds the file filter text by asking Qt for the MIME types it can decode and the MIME database
 * for the patterns of each.
 */
#include "ui/picture/PictureExtensions.h"

#include "core/error/Protocol.h"

#include <QImageReader>
#include <QMimeDatabase>

std::string GetPictureExtensionsAsFilter()
{
    // Outside the guarded block, so that the patterns gathered before a failure survive it.
    std::string result;
    IgnoreFailures("GetPictureExtensionsAsFilter", [&] {
        const QMimeDatabase mimeDatabase;
        for (const QByteArray& mimeName : QImageReader::supportedMimeTypes()) {
            QStringList patterns = mimeDatabase.mimeTypeForName(QString::fromLatin1(mimeName)).globPatterns();
            // A decoder whose type the MIME database does not know still has its format names.
            if (patterns.isEmpty())
                for (const QByteArray& format : QImageReader::imageFormatsForMimeType(mimeName))
                    patterns << QStringLiteral("*.") + QString::fromLatin1(format);
            // An empty list would still add a lone ";" to the text.
            if (patterns.isEmpty())
                continue;
            result += patterns.join(u';').toStdString() + ";";
        }
    });
    return result;
}
