/*
 * Copies an SVG document token by token from an XML reader to an XML writer and leaves out the
 * href attributes that lead outside the document. A second function inflates gzip data to text
 * within a size limit. The rewriting reads plain XML, so a compressed picture has to be unpacked
 * before it is rewritten.
 */
#include "ui/picture/SvgReferences.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <zlib.h>

namespace {
// Spaces around the value are ignored and the data scheme matches in any case, so " #a" and
// "DATA:image/png" pass; an empty value or a relative name such as "a.png" does not.
bool IsInternalReference(QStringView value)
{
    const QStringView trimmed = value.trimmed();
    return trimmed.startsWith(u'#') || trimmed.startsWith(u"data:", Qt::CaseInsensitive);
}
}  // namespace

QByteArray SvgWithoutExternalReferences(const QByteArray& svg)
{
    QXmlStreamReader reader(svg);
    QByteArray rewritten;
    QXmlStreamWriter writer(&rewritten);
    // atEnd() also turns true after a parse error, so the copy stops there; the Invalid token
    // falls to the default branch and writes nothing.
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartDocument:
            writer.writeStartDocument();
            break;
        case QXmlStreamReader::StartElement: {
            writer.writeStartElement(reader.qualifiedName().toString());
            // The reader reports namespace declarations apart from the attributes. Without this
            // copy a prefix such as xlink would be undeclared in the new text.
            for (const QXmlStreamNamespaceDeclaration& declaration : reader.namespaceDeclarations()) {
                if (declaration.prefix().isEmpty())
                    writer.writeDefaultNamespace(declaration.namespaceUri().toString());
                else
                    writer.writeNamespace(declaration.namespaceUri().toString(), declaration.prefix().toString());
            }
            // name() is the part after the prefix, so href and xlink:href are both tested, while
            // qualifiedName() writes the prefix back.
            for (const QXmlStreamAttribute& attribute : reader.attributes())
                if (attribute.name() != u"href" || IsInternalReference(attribute.value()))
                    writer.writeAttribute(attribute.qualifiedName().toString(), attribute.value().toString());
            break;
        }
        case QXmlStreamReader::EndElement:
            writer.writeEndElement();
            break;
        case QXmlStreamReader::Characters:
            if (reader.isCDATA())
                writer.writeCDATA(reader.text().toString());
            else
                writer.writeCharacters(reader.text().toString());
            break;
        default:
            // The document type (and its entities, already expanded by the reader), comments
            // and processing instructions play no part in the picture.
            break;
        }
    }
    writer.writeEndDocument();
    return rewritten;
}

std::optional<QByteArray> UnpackedSvgz(const QByteArray& svgz, qsizetype limit)
{
    z_stream stream{};
    // Adding 16 to the window bits makes zlib expect a gzip header; other data ends in an error
    // status from inflate().
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK)
        return std::nullopt;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(svgz.constData()));
    stream.avail_in = static_cast<uInt>(svgz.size());
    QByteArray text;
    char chunk[65536];
    int status = Z_OK;
    // Each pass yields at most 65536 bytes. Input that breaks off early ends the loop too, as
    // inflate() then reports that it can make no progress.
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(chunk);
        stream.avail_out = sizeof chunk;
        status = inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END)
            break;
        text.append(chunk, static_cast<qsizetype>(sizeof chunk - stream.avail_out));
        // Tested after each chunk, so the text outgrows the limit by one chunk at most. The status
        // is overwritten even at the stream's end, so a text that finishes over the limit is
        // refused as well.
        if (text.size() > limit)
            status = Z_MEM_ERROR;
    }
    inflateEnd(&stream);
    if (status != Z_STREAM_END)
        return std::nullopt;
    return text;
}
