#pragma once
// A label kept in the free part of a group box's caption row, right of the caption and clear of
// the frame, whatever size the box takes or the text the label gets.

#include <QObject>
#include <QRect>

class QGroupBox;
class QLabel;

class TCaptionRowPlace : public QObject {
public:
    // Owned by the label; the label becomes a child of the box.
    TCaptionRowPlace(QGroupBox* box, QLabel* label);

    // The caption's own rectangle and the free part of its row right of it, in the box's
    // coordinates.
    static QRect CaptionRect(const QGroupBox* box);
    static QRect FreeRow(const QGroupBox* box);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Place();
    QGroupBox* Box;
    QLabel* Label;
};
