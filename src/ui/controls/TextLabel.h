#pragma once
// A QLabel for one line or a few lines of plain text that changes often (the game's counters).
// QLabel lays its text out three times to answer its size hints after every new text and once
// more for every paint; this label lays it out once for the size, and a single line once more
// into glyphs it keeps for its paints, until the text or the font changes. Anything a
// plain-text label does not cover (rich text, word wrap, a frame, margins, indents, a buddy,
// selectable text) is left to QLabel, so the sizes are always QLabel's own.

#include <QFont>
#include <QLabel>
#include <QSize>
#include <QStaticText>
#include <QString>

class TTextLabel : public QLabel {
public:
    explicit TTextLabel(const QString& text = {}, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool IsPlainLine() const;
    QSize TextSize() const;

    mutable QString SizedText;
    mutable QFont SizedFont;
    mutable QSize SizedSize;
    mutable bool Sized = false;
    QStaticText Glyphs;  // the text last painted, laid out
    QFont GlyphsFont;    // the font the glyphs are laid out in (at first the application's)
};
