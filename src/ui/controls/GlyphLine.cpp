/*
 * Shaped layouts are turned into reusable parts, and new lines are placed from them. Compose is
 * the way in: it refuses unsuitable text, has UseFont fill the tables of the font, reduces the
 * text to a key, and hands the cached or newly learned pattern to Place. PairAdvance, Learn and
 * Place read Raw, Baseline, LineHeight and the digit tables, so they may run only after UseFont
 * has returned true. Positions and widths are compared exactly, without a tolerance, so a doubtful
 * font or text is refused.
 */
#include "ui/controls/GlyphLine.h"

#include <QGlyphRun>
#include <QTextLayout>
#include <QTextOption>

#include <cmath>

namespace {
// IsComposable refuses characters below the space, so this mark cannot collide with one from the
// text.
constexpr QChar DigitsMark = QChar(1);  // stands for a run of digits in a pattern's key
// When the cache is full, the next new key empties it completely; there is no order of age to
// keep.
constexpr qsizetype MaxPatterns = 64;

bool IsDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// What the composer takes on: printable ASCII, where a character is one glyph of one font in
// every font a desktop offers, and nothing is reordered.
bool IsComposable(const QString& text)
{
    // The empty test must come first, since back() needs a character.
    if (text.isEmpty() || text.back() == u' ')
        return false;
    for (QChar c : text)
        if (c < u' ' || c > u'~')
            return false;
    return true;
}

// One line laid out as a label lays out a line of plain text: its glyphs, one per character
// and of one font, or nothing.
struct TLaidOut {
    bool Whole = false;
    QRawFont Font;
    QList<quint32> Glyphs;
    QList<QPointF> Positions;
    qreal Width = 0;
    qreal Height = 0;
};

// The other fields mean something only when Whole is true; an early return leaves them at their
// defaults.
TLaidOut LayOut(const QString& text, const QFont& font)
{
    TLaidOut laidOut;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (!line.isValid()) {
        layout.endLayout();
        return laidOut;
    }
    // Wide enough that ordinary text does not wrap; the length test below catches a line that
    // holds only part of it.
    line.setLineWidth(0x01000000);
    line.setPosition(QPointF(0, 0));
    layout.endLayout();
    if (line.textLength() != text.size())
        return laidOut;
    const QList<QGlyphRun> runs = line.glyphRuns();
    // This makes glyph i belong to character i, which Learn relies on. A ligature gives fewer
    // glyphs than characters, and a fallback font gives a second run.
    if (runs.size() != 1 || runs.front().glyphIndexes().size() != text.size())
        return laidOut;
    laidOut.Font = runs.front().rawFont();
    laidOut.Glyphs = runs.front().glyphIndexes();
    laidOut.Positions = runs.front().positions();
    laidOut.Width = line.naturalTextWidth();
    laidOut.Height = line.ascent() + line.descent();
    laidOut.Whole = true;
    return laidOut;
}

// Every digit followed by every digit: each pair of digits is laid out side by side.
QString AllDigitPairs()
{
    // The text runs 00010203 up to 9899, 200 characters.
    QString pairs;
    for (char16_t first = u'0'; first <= u'9'; ++first)
        for (char16_t second = u'0'; second <= u'9'; ++second)
            pairs += QChar(first) + QString(QChar(second));
    return pairs;
}
}  // namespace

// A refusal is remembered too: the same font asked for again returns false without another layout.
bool TLineComposer::UseFont(const QFont& font, int dpi)
{
    if (HasFont && dpi == Dpi && font == Font && font.resolveMask() == Font.resolveMask())
        return DigitsComposable;
    Font = font;
    Dpi = dpi;
    HasFont = true;
    DigitsComposable = false;
    // Glyph indexes and advances belong to one font, so nothing cached may outlive a change of it.
    Patterns.clear();
    Pairs.clear();
    Ink.clear();
    const QString pairs = AllDigitPairs();
    const TLaidOut digits = LayOut(pairs, font);
    if (!digits.Whole)
        return false;
    bool known[10] = {};
    // An advance is the distance to the next glyph, so the last character has none to read. Each
    // digit must show one glyph and one advance wherever it stands: if 1 is 6 wide before 1 but 7
    // before 2, the font is refused.
    for (qsizetype i = 0; i + 1 < pairs.size(); ++i) {
        const int digit = pairs[i].unicode() - u'0';
        const qreal advance = digits.Positions[i + 1].x() - digits.Positions[i].x();
        if (!known[digit]) {
            known[digit] = true;
            DigitGlyph[digit] = digits.Glyphs[i];
            DigitAdvance[digit] = advance;
        } else if (DigitGlyph[digit] != digits.Glyphs[i] || DigitAdvance[digit] != advance) {
            return false;  // a digit kerned against another, or shaped by its neighbours
        }
    }
    Raw = digits.Font;
    Baseline = digits.Positions.front().y();
    LineHeight = digits.Height;
    DigitsComposable = true;
    return true;
}

// A refused pair is stored as -1, so it is laid out only once as well.
qreal TLineComposer::PairAdvance(QChar left, QChar right)
{
    // The left character fills the upper half: '5' (0x35) before a space (0x20) gives 0x00350020,
    // and the reversed pair gets a key of its own.
    const quint32 key = (quint32(left.unicode()) << 16) | right.unicode();
    const auto known = Pairs.constFind(key);
    if (known != Pairs.constEnd())
        return *known;
    const TLaidOut pair = LayOut(QString(left) + right, Font);
    qreal advance = -1;
    if (pair.Whole && pair.Font == Raw && pair.Positions[0].y() == Baseline)
        advance = pair.Positions[1].x() - pair.Positions[0].x();
    Pairs.insert(key, advance);
    return advance;
}

// There is one run more than there are groups of digits, and runs may be empty: "12 of 30" gives
// an empty run, " of " and an empty run. Place counts on this alternation.
TLineComposer::TPattern TLineComposer::Learn(const QString& text)
{
    TPattern pattern;
    const TLaidOut whole = LayOut(text, Font);
    if (!whole.Whole || whole.Font != Raw || whole.Height != LineHeight)
        return pattern;
    qsizetype start = 0;
    qreal runStart = 0;
    while (true) {
        qsizetype end = start;
        while (end < text.size() && !IsDigit(text[end]))
            ++end;
        TRun run;
        for (qsizetype i = start; i < end; ++i) {
            run.Glyphs.append(whole.Glyphs[i]);
            // Stored relative to the run's start, so that Place can shift the run when the number
            // before it grows.
            run.Positions.append(whole.Positions[i] - QPointF(runStart, 0));
        }
        if (end > start)
            run.LastX = run.Positions.back().x();
        // Place reads this for the last run only. After closing digits runStart is the whole
        // width, which leaves 0 here.
        run.Width = whole.Width - runStart;
        pattern.Runs.append(run);
        if (end == text.size())
            break;
        start = end;
        while (start < text.size() && IsDigit(text[start]))
            ++start;
        // The run after these digits starts where the layout put its first character.
        runStart = start < text.size() ? whole.Positions[start].x() : whole.Width;
    }
    // The composition of the text itself must be its own layout, glyph for glyph.
    pattern.Composable = true;
    // A pattern that fails this check is still cached by Compose, so its texts are refused later
    // without a new layout.
    TGlyphLine check;
    if (!Place(text, pattern, check) || check.Glyphs != whole.Glyphs || check.Positions != whole.Positions ||
        check.Width != whole.Width)
        pattern.Composable = false;
    return pattern;
}

// On false the line may be partly filled, so it may be used only after true.
bool TLineComposer::Place(const QString& text, const TPattern& pattern, TGlyphLine& line)
{
    line.Font = Raw;
    line.Glyphs.clear();
    line.Positions.clear();
    line.Glyphs.reserve(text.size());
    line.Positions.reserve(text.size());
    line.Height = LineHeight;
    qreal pen = 0;
    qsizetype at = 0;
    for (qsizetype k = 0; k < pattern.Runs.size(); ++k) {
        const TRun& run = pattern.Runs[k];
        for (qsizetype i = 0; i < run.Glyphs.size(); ++i) {
            line.Glyphs.append(run.Glyphs[i]);
            line.Positions.append(run.Positions[i] + QPointF(pen, 0));
        }
        at += run.Glyphs.size();
        if (k + 1 == pattern.Runs.size()) {
            line.Width = pen + run.Width;
            return at == text.size();
        }
        if (at >= text.size() || !IsDigit(text[at]))
            return false;
        // With a last glyph at 30 and a pair advance of 7, the first digit starts 37 after the
        // run's start.
        if (!run.Glyphs.isEmpty()) {
            const qreal advance = PairAdvance(text[at - 1], text[at]);
            if (advance < 0)
                return false;
            pen += run.LastX + advance;
        }
        while (at < text.size() && IsDigit(text[at])) {
            const int digit = text[at].unicode() - u'0';
            line.Glyphs.append(DigitGlyph[digit]);
            line.Positions.append(QPointF(pen, Baseline));
            ++at;
            qreal advance = DigitAdvance[digit];
            // The last digit of a group takes its advance from the pair it forms with the next
            // character: in "12 of" the 1 uses DigitAdvance and the 2 uses the pair "2 ".
            if (at < text.size() && !IsDigit(text[at])) {
                advance = PairAdvance(text[at - 1], text[at]);
                if (advance < 0)
                    return false;
            }
            pen += advance;
        }
    }
    // Reached only by a pattern without runs.
    return false;
}

// The left value may be negative, where ink overhangs the glyph's origin.
std::pair<qreal, qreal> TLineComposer::InkOf(quint32 glyph)
{
    auto known = Ink.constFind(glyph);
    if (known == Ink.constEnd()) {
        const QRectF box = Raw.boundingRect(glyph);
        known = Ink.insert(glyph, {box.left(), box.right()});
    }
    return *known;
}

bool TLineComposer::Compose(const QString& text, const QFont& font, int dpi, TGlyphLine& line)
{
    if (!IsComposable(text) || !UseFont(font, dpi))
        return false;
    // "Moves 7 of 9" and "Moves 12 of 300" get the same key, as the length of a number does not
    // count. "999" and "1,000" do not, because the comma splits the digits into two groups.
    QString key;
    key.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!IsDigit(text[i]))
            key += text[i];
        else if (i == 0 || !IsDigit(text[i - 1]))
            key += DigitsMark;
    }
    auto known = Patterns.constFind(key);
    if (known == Patterns.constEnd()) {
        if (Patterns.size() >= MaxPatterns)
            Patterns.clear();
        known = Patterns.insert(key, Learn(text));
    }
    return known->Composable && Place(text, *known, line);
}
