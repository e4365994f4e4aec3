#pragma once
// One line of plain text laid out into glyphs without shaping it again for every new number.
// The game's counters change one number in a fixed sentence with every move, and shaping the
// whole sentence anew (twice: once for the label's size, once for its paint) cost more than
// the rest of the move. The composer cuts a text into its runs of digits and the runs between
// them; the runs between are taken from a layout of the first text of the same pattern, the
// digits from one layout of all digit pairs for the font, and where a run meets a digit the
// two characters are laid out together once, so that kerning there is kept. A text that
// cannot be composed exactly (anything beyond printable ASCII, a ligature, a second font, a
// layout that disagrees with the composition) is refused, and the caller lays it out whole.

#include <QFont>
#include <QHash>
#include <QList>
#include <QPointF>
#include <QRawFont>
#include <QString>

#include <utility>

// The glyphs of one line, as QTextLayout places them for a line at (0, 0): positions on the
// baseline, the width QLabel sizes the text by, and the line's height.
struct TGlyphLine {
    QRawFont Font;
    QList<quint32> Glyphs;
    QList<QPointF> Positions;
    qreal Width = 0;
    qreal Height = 0;
};

class TLineComposer {
public:
    // The line of `text` in `font` at the device's resolution `dpi`; false when it cannot be
    // composed exactly.
    bool Compose(const QString& text, const QFont& font, int dpi, TGlyphLine& line);

    // Everything laid out is laid out again: for a font whose resolution alone changed.
    void Forget() { HasFont = false; }

    // Where a glyph of the last font composed in puts ink, left and right of its position.
    std::pair<qreal, qreal> InkOf(quint32 glyph);

private:
    struct TRun {
        QList<quint32> Glyphs;
        QList<QPointF> Positions;  // from the run's own start
        qreal LastX = 0;           // where its last glyph starts
        qreal Width = 0;           // to the end of the line, for the run that ends it
    };
    // The runs between the digits of one pattern: runs[k] precedes the k-th run of digits.
    struct TPattern {
        bool Composable = false;
        QList<TRun> Runs;
    };

    bool UseFont(const QFont& font, int dpi);
    bool Place(const QString& text, const TPattern& pattern, TGlyphLine& line);
    // The advance of `left` when `right` follows it; negative when the pair is not two glyphs
    // of the line's font.
    qreal PairAdvance(QChar left, QChar right);
    TPattern Learn(const QString& text);

    QFont Font;
    int Dpi = 0;
    bool HasFont = false;
    bool DigitsComposable = false;
    QRawFont Raw;
    quint32 DigitGlyph[10] = {};
    qreal DigitAdvance[10] = {};
    qreal Baseline = 0;
    qreal LineHeight = 0;
    QHash<quint32, std::pair<qreal, qreal>> Ink;
    QHash<QString, TPattern> Patterns;
    QHash<quint32, qreal> Pairs;
};
