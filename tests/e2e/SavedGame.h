#pragma once
// A saved game written by the test itself: a board of three columns and two rows on the
// picture, cells 0 and 1 swapped and cell 4 mirrored left to right, four moves made.

#include <QByteArray>
#include <QString>

inline QByteArray SavedGameText(const QString& picture)
{
    QByteArray text = "[MosavelGame]\r\nColumnsCount=7\r\nRowsCount=7\r\nLightGrid=0\r\nPictureTitle=" +
                      picture.toUtf8() +
                      "\r\nResultedColumns=3\r\nResultedRows=2\r\nMovesCount=4\r\nWrongMoves=1\r\n\r\n[Map]\r\n";
    const int pieces[] = {1, 0, 2, 3, 4, 5};
    for (int n = 0; n < 6; ++n)
        text += QString("C%1=%2\r\nR%1=%3\r\nFH%1=%4\r\nFV%1=FALSE\r\n")
                    .arg(n)
                    .arg(pieces[n] % 3)
                    .arg(pieces[n] / 3)
                    .arg(n == 4 ? "TRUE" : "FALSE")
                    .toUtf8();
    return text;
}
