#pragma once
// A game window on the offscreen platform, laid out on a fixed work area, with a scripted user,
// a temporary home and pictures made by the test itself.

#include "TestPictures.h"
#include "support/ScriptedDialogs.h"
#include "GameWindowParts.h"

#include <QFileDialog>
#include <QImage>
#include <QTimer>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

inline void PrintTo(const QColor& colour, std::ostream* os)
{
    *os << colour.name().toStdString();
}

namespace GameWindowTest {

using TestPictures::GradientPicture;

// The pixels of a rectangle as they are, or mirrored left to right and top to bottom.
QImage PiecePixels(const QImage& image, const QRect& rect, bool flipHoriz = false, bool flipVert = false);

// The cell's pixels inside its one-pixel frame.
QRect Interior(const QRect& cell);

// The frame colour at the cell's top-left pixel.
QColor FrameColorAt(const QImage& image, const QRect& cell);

inline const QColor Yellow(255, 255, 0);
inline const QColor Red(255, 0, 0);
inline const QColor Silver(192, 192, 192);
inline const QColor Black(0, 0, 0);

class GameWindow : public ::testing::Test {
protected:
    GameWindow();
    ~GameWindow() override;

    // Writes a picture file into the temporary folder and gives its path.
    std::string WritePicture(const QString& name, const QImage& picture, const char* format = "png");
    std::string WriteFile(const QString& name, const QByteArray& bytes);
    // A new game from a gradient picture of the given size, with no failure reported.
    void LoadGradient(int width = 800, int height = 600);

    QRect BoardCell(int column, int row) const;
    QRect OriginalCell(int column, int row) const;
    const QImage& BoardPixels() const { return form->PuzzlePictureImage->Picture(); }
    const QImage& BackupPixels() const { return form->BackupPictureImage->Picture(); }
    const QImage& OriginalPixels() const { return form->OriginalPictureImage->Picture(); }

    // Whether board cell (c, r) shows the piece the map names, mirrored as its flags say
    // (upright in its own cell).
    bool CellShowsItsPiece(int column, int row) const;
    // Two cells out of place, and the cells in place, after a shuffle.
    void FindOutOfPlace(int& c1, int& r1, int& c2, int& r2) const;

    // Presses the left button on a board cell's centre with the keys given (the left button
    // itself is added), and lets it go where it was pressed.
    void PressOnBoard(int column, int row, TShiftState keys = {});
    void DropOnBoard(int column, int row);
    // Drags every piece onto its own cell, cell by cell, as the pointer does, then lets the
    // event loop run; `beforeDrop`, when given, runs before each drop with the drop's number
    // (from 0) and the pieces still out of place. Gives the number of drops.
    int DropEveryPieceHome(const std::function<void(int drop, int remaining)>& beforeDrop = {});

    QTemporaryDir folder;
    ScriptedDialogs dialogs;
    // Answers every file dialog that opens; by default it is cancelled and counted.
    std::function<void(QFileDialog*)> answerFileDialog = [](QFileDialog* dialog) { dialog->reject(); };
    int fileDialogsShown = 0;
    QTimer fileDialogWatch;
    TTestClock clock;
    std::unique_ptr<TMosavelForm> form;
};

}  // namespace GameWindowTest
