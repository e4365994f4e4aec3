#pragma once
// SVG pictures come from outside, and Qt's SVG renderer opens every file an <image> element
// names: any local file, relative to the current folder, a FIFO that blocks the game for
// good. Before an SVG is decoded its text is rewritten without such references; pictures
// embedded as data: addresses and references to the document's own elements ("#id") stay.

#include <QByteArray>

#include <optional>

// The SVG text without references to other files. A document that is not well formed is
// cut where its error begins (its open elements closed), as the renderer would stop there.
QByteArray SvgWithoutExternalReferences(const QByteArray& svg);

// The text of a compressed SVG (gzip); none when it cannot be unpacked or would unpack to
// more than `limit` bytes.
std::optional<QByteArray> UnpackedSvgz(const QByteArray& svgz, qsizetype limit);
