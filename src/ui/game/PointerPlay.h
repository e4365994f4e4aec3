#pragma once
// Pointer play on the two pictures: binds the pointer's events of every new image control to
// the window's handlers, drags a piece (the piece's picture follows the pointer), and shows
// the piece hint. The rules are the model's, through the window's handlers.

#include "core/input/ShiftState.h"

#include <QObject>
#include <QString>

#include <cstdint>

class TBitmapImage;
class TMosavelForm;
enum class TMouseButton;

class TPointerPlay : public QObject {
public:
    explicit TPointerPlay(TMosavelForm& form);

    // Starts the drag of the piece in the drag cell, pressed at (x, y) on the board.
    void BeginPieceDrag(int32_t x, int32_t y);
    // How many drags the board began (a drag returns at once where the platform has none).
    int DragsBegun() const { return DragCount; }

    // The piece hint that Ctrl and Alt show over the board; empty text hides it.
    void ShowHint(const QString& hint);
    QString Hint() const;

private:
    // The four pointer handlers of one picture; both pictures are bound the same way.
    struct THandlers {
        void (TMosavelForm::*MouseMove)(TShiftState, int32_t, int32_t);
        void (TMosavelForm::*MouseDown)(TMouseButton, TShiftState, int32_t, int32_t);
        void (TMosavelForm::*DragOver)(QObject*, int32_t, int32_t, bool&);
        void (TMosavelForm::*DragDrop)(QObject*, int32_t, int32_t);
    };
    void BindImages();
    void Bind(TBitmapImage* image, const THandlers& handlers);

    TMosavelForm& Form;
    int DragCount = 0;
};
