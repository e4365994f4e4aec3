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

    // For a label on a plain panel: the label fills its own background with the colour the
    // window fills under it, so a new text repaints the label alone, not the panel and the
    // window behind it. Only while the label lies inside its parent's contents (a frame's
    // edge under it would be lost) and the background is one solid colour.
    void SetOwnBackground(bool own);

protected:
    void paintEvent(QPaintEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    bool IsPlainLine() const;
    QSize TextSize() const;
    const QWidget* BackgroundOwner() const;
    void UpdateOpaque();

    mutable QString SizedText;
    mutable QFont SizedFont;
    mutable QSize SizedSize;
    mutable bool Sized = false;
    QStaticText Glyphs;  // the text last painted, laid out
    QFont GlyphsFont;    // the font the glyphs are laid out in (at first the application's)
    bool OwnBackground = false;
};
