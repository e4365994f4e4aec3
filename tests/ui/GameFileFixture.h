#pragma once
// A game window with its files in a temporary folder: the options file and the games folder
// lie in a program folder of the test's own, pictures are drawn by the test, and a scripted
// user answers every question.

#include "TestPictures.h"
#include "support/ScriptedDialogs.h"
#include "GameWindowParts.h"

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace GameFileTest {

inline constexpr int AnswerOk = 1;
inline constexpr int AnswerCancel = 2;

// A work area on which a landscape picture with 7 x 7 chosen gives a board of 7 x 4.
inline const QRect StandardWorkArea(0, 0, 1024, 768);

using TestPictures::GradientPicture;

// Everything of a game that the player sees or that a later save would write.
struct TShownGame {
    TPieceMap Board;
    std::string PictureTitle;
    std::string LastGameTitle;
    QString Caption;
    QString Tips;
    QString MovesText;
    QString RemainingText;
    QString WrongMovesText;
    QString PositionText;
    std::string LoadGameFileName;  // not compared by ExpectSameGame: Load last game sets it
    std::string SaveGameFileName;
    QString ColumnsBox;
    QString RowsBox;
    bool LightGrid = false;
    int32_t PieceWidth = 0;
    int32_t PieceHeight = 0;
    QImage BoardPixels;
    QImage OriginalPixels;
    QImage BackupPixels;
    bool BoardVisible = false;
    bool OriginalVisible = false;
};

class GameFile : public ::testing::Test {
protected:
    GameFile();
    ~GameFile() override;

    // A new window laid out on the work area; the old one, if any, is gone first.
    void NewWindow(const QRect& workArea = StandardWorkArea);

    std::string Path(const QString& name) const;
    std::string WriteFile(const QString& name, const QByteArray& bytes);
    QByteArray ReadFile(const std::string& path) const;
    std::string WritePicture(const QString& name, int width = 800, int height = 600);
    // A new game from the picture, with no failure reported.
    void StartGame(const std::string& picture);
    // A game in play: shuffled, a few moves made, Modified set.
    void StartPlayedGame(const std::string& picture);
    // Loads through Load last game, as the player's Ctrl+Z does.
    void LoadThroughLastGame(const std::string& path);

    TShownGame Shown() const;
    void ExpectSameGame(const TShownGame& before, const TShownGame& after) const;
    // Whether board cell (c, r) shows the piece its map names, mirrored as its flags say.
    bool CellShowsItsPiece(int column, int row) const;

    QTemporaryDir folder;
    std::string programDirectory;  // with a trailing delimiter
    ScriptedDialogs dialogs;
    TTestClock clock;
    std::unique_ptr<TMosavelForm> form;
};

}  // namespace GameFileTest
