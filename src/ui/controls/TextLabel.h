#pragma once
// A QLabel for one line or a few lines of plain text that changes often (the game's counters).
// QLabel lays its text out three times to answer its size hints after every new text and once
// more for every paint; this label lays it out once for the size, and a single line once more
// into glyphs it keeps for its paints, until the text or the font changes. Anything a
// plain-text label does not cover (rich text, word wrap, a frame, margins, indents, a buddy,
// selectable text) is left to QLabel, so the sizes are always QLabel's own.
//
// A new text given through SetText is not laid out at all when it differs from the last one
// only in its numbers: its glyphs are composed from runs laid out before (TLineComposer), and
// only the glyphs that changed are repainted.

#include "ui/controls/GlyphLine.h"

#include <QFont>
#include <QLabel>
#include <QSize>
#include <QStaticText>
#include <QString>

class QPainter;

class TTextLabel : public QLabel {
public:
    explicit TTextLabel(const QString& text = {}, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // For a label on a plain panel: the label fills its own background with the colour the
    // window fills under it, so a new text repaints the label alone, not the panel and the
    // window behind it. Only while the label lies inside its parent's contents (a frame's
    // edge under it would be lost) and the background is one solid colour.
    void SetOwnBackground(bool own);

    // QLabel::setText, for a label whose texts change often: true when the new text was
    // composed, so that its size is known without laying it out; then only the part of the
    // label that shows other glyphs than before is repainted.
    bool SetText(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    // What a plain line asks of the label besides plain text: no wrapping, margins, frame,
    // buddy, selection, picture.
    bool HasPlainLayout() const;
    bool IsPlainLine() const;
    // Enabled, left to right and aligned to the left: the line drawn from its glyphs.
    bool IsDrawnFromLeft() const;
    // Where a line of that height starts, as the vertical alignment places it.
    qreal LineTop(qreal lineHeight) const;
    // The line of the current text composed, unless it cannot be.
    const TGlyphLine* CurrentLine() const;
    QRect ChangedArea(const TGlyphLine& before, const TGlyphLine& after) const;
    void DrawLine(QPainter& painter, const TGlyphLine& line, const QRect& area) const;
    QSize TextSize() const;
    const QWidget* BackgroundOwner() const;
    void UpdateOpaque();

    mutable QString SizedText;
    mutable QFont SizedFont;
    mutable QSize SizedSize;
    mutable bool Sized = false;
    mutable TLineComposer Composer;
    mutable TGlyphLine Line;  // the current text composed, when LineText is the current text
    mutable QString LineText;
    mutable QFont LineFont;
    mutable bool LineTried = false;  // LineText and LineFont say what Line was tried for
    mutable bool HasLine = false;
    QStaticText Glyphs;  // the text last painted, laid out
    QFont GlyphsFont;    // the font the glyphs are laid out in (at first the application's)
    bool OwnBackground = false;
};
