#pragma once
// The game window: the control panel, the original picture and the board, the main menu and
// its commands. The game itself is the model `Game` (core/game/Game.h): the window lays its
// controls out, paints what the model says, and turns the player's input into the model's
// operations. Keyboard play, the pointer's drag, the clock's display, the solved moment and the
// best results, and the resume file are views or controllers of the model, each a class of
// its own that the window owns.
//
// The window owns its controls, its dialogs and the three image controls that every picture
// load replaces. The pointer handlers are plain methods taking the shift state and position,
// so that the same code serves real events and tests.

#include "core/game/Game.h"
#include "core/game/GameRecord.h"
#include "core/input/ShiftState.h"
#include "core/layout/WindowLayout.h"
#include "core/store/StoredTextList.h"
#include "ui/controls/BitmapImage.h"
#include "ui/game/FileDialog.h"
#include "ui/picture/BoardPictures.h"
#include "ui/picture/PictureLoadWorker.h"

#include <QMainWindow>
#include <QRect>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class QAction;
class QCheckBox;
class QComboBox;
class QDropEvent;
class QFrame;
class QGroupBox;
class QLabel;
class QMenu;
class QMenuBar;
class QMimeData;
class QTimer;
class QWidget;
class TBestResultsKeeper;
class TKeyboardPlay;
class TPlayTimeDisplay;
class TPointerPlay;
class TResumeKeeper;
class TSamplePictures;
class TSolvedMoment;

enum class TMouseButton { mbLeft, mbRight, mbMiddle };

// The decoded pictures on screen, as the model keeps them with a game for the undo history.
struct TShownPictures : TKeptPictures {
    TBoardPictures Pictures;
    QSize Areas[2];  // the board's and the original's group boxes they were fitted to
};

// The games folder in the game's files folder, with a trailing delimiter.
std::string GetGamesFolder();
// The picture title of a window that has shown no picture yet: the player's pictures folder.
std::string NoPictureTitle();
// True for the game files' extension ".mvg", in any letter case.
bool IsGameFile(const std::string& extension);

inline constexpr const char* GameFileExtension = ".mvg";
inline constexpr const char* GameFilePattern = "*.mvg";
inline constexpr int GameWindowHelpContext = 100;

class TMosavelForm : public QMainWindow, private IGameObserver {
    Q_OBJECT
public:
    // now: the clock the playing time is counted on (tests pass one they set).
    explicit TMosavelForm(QWidget* owner = nullptr, TGame::TClockSource now = SteadyMilliseconds);
    ~TMosavelForm() override;

    // Prepares the window once all windows exist: the games folder, the options, the layout.
    void BeforeRun();

    // The game on show.
    TGame Game;

    // --- Controls (named as the game designs them) ---
    QWidget* ClientArea = nullptr;
    QFrame* MainPanel = nullptr;
    QLabel* TipsLabel = nullptr;
    QLabel* ColumnsCountLabel = nullptr;
    QComboBox* ColumnsCountComboBox = nullptr;
    QLabel* RowsCountLabel = nullptr;
    QComboBox* RowsCountComboBox = nullptr;
    QCheckBox* AllowFlipCheckBox = nullptr;
    QCheckBox* LightGridCheckBox = nullptr;
    QLabel* PositionLabel = nullptr;
    QLabel* MovesCountLabel = nullptr;
    QLabel* WrongMovesLabel = nullptr;
    QLabel* RemainingCountLabel = nullptr;
    QLabel* UndoCountLabel = nullptr;  // beyond the design: in the original picture's caption row
    QGroupBox* OriginalPictureGroupBox = nullptr;
    TBitmapImage* OriginalPictureImage = nullptr;
    QGroupBox* PuzzlePictureGroupBox = nullptr;
    TBitmapImage* PuzzlePictureImage = nullptr;
    TBitmapImage* BackupPictureImage = nullptr;

    QMenuBar* MainMenu = nullptr;
    QMenu* WorkMenu = nullptr;
    QAction* LoadPictureMenu = nullptr;
    QAction* ReloadCurrentPictureMenu = nullptr;
    QAction* OpenPictureMenu = nullptr;
    QAction* Break1WorkMenu = nullptr;
    QAction* LoadLastGameMenu = nullptr;
    QAction* LoadGameMenu = nullptr;
    QAction* SaveGameMenu = nullptr;
    QAction* Break2WorkMenu = nullptr;
    QAction* HideMeu = nullptr;
    QAction* Break3WorkMenu = nullptr;  // beyond the design, after its items: undo and redo
    QAction* UndoMenu = nullptr;
    QAction* RedoMenu = nullptr;
    QAction* Break4WorkMenu = nullptr;  // and the best results
    QAction* BestResultsAction = nullptr;
    QAction* Break5WorkMenu = nullptr;  // and the game saved with its picture (Shift+S)
    QAction* SaveGameWithPictureMenu = nullptr;
    QAction* RandomizeMenu = nullptr;
    QMenu* DownloadPicturesMenu = nullptr;
    QAction* GameWallpapersMenu = nullptr;
    QAction* HelpMenu = nullptr;
    QAction* FullScreenAction = nullptr;  // F11
    QAction* HelpKeyAction = nullptr;     // F1

    std::unique_ptr<TFileDialog> LoadPictureDialog;
    std::unique_ptr<TFileDialog> LoadGameDialog;
    std::unique_ptr<TFileDialog> SaveGameDialog;

    // --- The views and controllers of the game, beside the window's own painting ---
    TPointerPlay* PointerPlay = nullptr;
    TKeyboardPlay* KeyboardPlay = nullptr;
    TPlayTimeDisplay* PlayTimeDisplay = nullptr;
    TBestResultsKeeper* BestResults = nullptr;
    TSolvedMoment* SolvedMoment = nullptr;
    TResumeKeeper* Resume = nullptr;
    // The sample pictures on the empty board, until the first picture is on show; then none.
    TSamplePictures* SamplePictures = nullptr;

    // --- Window state ---
    int32_t PieceWidth = 0;
    int32_t PieceHeight = 0;
    std::string PictureTitle;
    std::string LastGameTitle;
    // The picture patterns of the installed decoders, as a filter; empty until first needed.
    mutable std::string PictureExtensions;
    // Fills PictureExtensions and the picture dialog's filter at the first call: asking the
    // MIME database and every decoder for their patterns costs more than building the window.
    const std::string& GetPictureExtensions() const;

    // --- Layout ---
    // Sizes and centres the window on the screen's work area and lays out the panes.
    void ArrangeControls();
    void ArrangeControlsIn(const QRect& workArea);
    // The counts chosen in the two combo boxes, 5 to 30 (7 for anything else).
    TGridCounts ReadGridCounts() const;
    void ComputePieceSize();
    // The client size the layout works with: the window less its frame and menu bar.
    QSize ClientSize() const;
    // Lays the panes out for the client area's present size; the pictures keep theirs until
    // the re-fit.
    void LayOutPanes();
    // Shrinks and moves the framed window into the work area when it does not fit it.
    void FitIntoWorkArea(const QRect& workArea);
    // The board and the original picture fitted anew to their panes with the same grid and the
    // same map: one decode, in the background. Run once the size has stopped changing
    // (RefitDelay after the last change).
    void RefitPicture();
    // A re-fit waits for the size to settle or for its decode.
    bool RefitPending() const;
    static constexpr int RefitDelay = 250;  // milliseconds without a size change

    // --- Board drawing (what the model says, on the images) ---
    void DrawPiece(int32_t pieceColumn, int32_t pieceRow, int32_t cellColumn, int32_t cellRow, bool flipHoriz,
                   bool flipVert);
    void DrawAllPieces();
    void DrawCellFrame(TBitmapImage* image, int32_t cellWidth, int32_t cellHeight, int32_t column, int32_t row,
                       bool highlight);
    void DrawFrames(TBitmapImage* image, int32_t cellWidth, int32_t cellHeight, int32_t columns, int32_t rows);
    void DrawOriginalFrames(TBitmapImage* image, int32_t columns, int32_t rows);
    void DrawCellFrames(int32_t column, int32_t row, bool highlight);
    // The colour of a cell's frame: yellow in place, else red highlighted, else silver or black.
    QRgb FrameColor(int32_t column, int32_t row, bool highlight) const;
    void DrawGrids();
    // The whole picture without its grid, as the solved moment shows it.
    void ShowWholePicture();
    // A picture or a game is on show (both images visible).
    bool ImagesVisible() const;

    // --- Pointer play ---
    int32_t GetOriginalColumn(int32_t x) const;
    int32_t GetOriginalRow(int32_t y) const;
    void HighlightCell(int32_t column, int32_t row);
    void UnhighlightCell();
    void UpdatePuzzleCursor(int32_t column, int32_t row);

    void PuzzlePictureImageMouseMove(TShiftState shift, int32_t x, int32_t y);
    void PuzzlePictureImageMouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y);
    void PuzzlePictureImageDragOver(QObject* source, int32_t x, int32_t y, bool& accept);
    void PuzzlePictureImageDragDrop(QObject* source, int32_t x, int32_t y);
    void OriginalPictureImageMouseMove(TShiftState shift, int32_t x, int32_t y);
    void OriginalPictureImageMouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y);
    void OriginalPictureImageDragOver(QObject* source, int32_t x, int32_t y, bool& accept);
    void OriginalPictureImageDragDrop(QObject* source, int32_t x, int32_t y);

    // --- Texts and commands ---
    void SetTips(const std::string& text);
    void ShowMovesCount();
    void ShowWrongMoves();
    void ShowUndoCount();
    void SetTitle(const std::string& text);
    void QuerySaveGame();
    void LoadPicture(const std::string& fileName, bool newGame);
    void LoadGameFromPicture(const std::string& fileName);
    // LoadGameFromPicture with the picture read and decoded in a worker thread: the window
    // keeps answering under a busy cursor and shows the new game once its pictures are whole.
    // With carried bytes, the picture is those (a reload of a game that carries its picture),
    // and the new game carries them on.
    void LoadGameFromPictureInBackground(const std::string& fileName,
                                         std::shared_ptr<const TCarriedPicture> carried = nullptr);
    // LoadGameFrom the same way; a failure is reported with that context and description.
    void LoadGameFromInBackground(const std::string& fileName, std::string_view context,
                                  const std::string& description);
    // A load runs in the background, or waits with its pictures for the end of a held drag.
    bool LoadingPicture() const;
    // Abandons the background load, for a load that replaces it.
    void CancelPictureLoad();

    // --- Loads (PictureLoading.cpp) ---
    // One load of a game: made ready on the window's thread (every check, the save question,
    // a game file read), its pictures decoded, then shown. The commands decode in the
    // background, so that the window goes on painting and taking input, and show the game
    // once its pictures are whole and no drag is held; a load started meanwhile replaces it.
    // The designed functions (LoadGameFromPicture, LoadGameFrom, LoadPicture) decode at once.
    struct TLoad {
        std::string Context;      // how a failure found later is reported: the command's context
        std::string Description;  // and its description
        std::string FileName;     // the picture
        std::shared_ptr<const TCarriedPicture> Carried;  // or the bytes a game carries of it
        TGridCounts Counts;       // the chosen counts it is fitted by
        int32_t StoredColumns = 0;  // a stored game's board, kept whatever the picture gives
        int32_t StoredRows = 0;
        std::function<void(const TBoardPictures&)> Show;  // puts the game on show
        std::function<void(bool failed)> Abandon;         // it failed, or gave way to another
    };
    void RunLoad(TLoad load);    // decodes now; raises its failure
    void StartLoad(TLoad load);  // in the background

    void LoadPictureMenuClick();
    void ReloadCurrentPictureMenuClick();
    void OpenPictureMenuClick();
    void LoadLastGameMenuClick();
    void LoadGameMenuClick();
    void SaveGameMenuClick();
    void HideMeuClick();
    void RandomizeMenuClick();
    void GameWallpapersMenuClick();
    void HelpMenuClick();
    void LightGridCheckBoxClick();
    void UndoMenuClick();
    void RedoMenuClick();
    void BestResultsMenuClick();
    // Beyond the design: the game saved as "Save game" saves it, with the picture file's bytes
    // in a section of their own after the rest, so that the game loads where the picture is
    // not. The game carries its picture from then on.
    void SaveGameWithPictureMenuClick();
    // The close query: offers to save a modified game and writes the options; always closes.
    void FormCloseQuery();

    // Picture files dropped on the window from the file manager start a new game from the
    // first one, as Load picture would.
    void DropFilesOnWindow(const QStringList& fileNames);
    // The picture files among dropped data, by their names.
    QStringList PictureFilesIn(const QMimeData* data) const;

    // --- Game and options files (their keys and formats are the game file's own code) ---
    void LoadGameFrom(const std::string& fileName);
    void SaveGameTo(const std::string& fileName);
    void SaveGameWithPictureTo(const std::string& fileName, std::shared_ptr<const TCarriedPicture> picture);
    // The picture of the game on show as a save carries it: the bytes it carries, or those of
    // its picture file, which must be the picture the game was loaded from.
    std::shared_ptr<const TCarriedPicture> PictureToCarry() const;
    // "There is no such file." for a game's picture that is nowhere, naming the picture looked
    // for (and the file of its name looked for beside the game file).
    [[noreturn]] static void RaiseNoSuchPicture(const std::string& picture, const std::string& beside = {});
    void LoadOptions();
    void SaveOptions();

    // The callbacks of the two lists: OnLoad and OnSave of OptionsList and of GameList. A
    // game file is read into LoadingGame, which a load then checks and hands to the model.
    void ReadOptions(TStoredTextList& list);
    void WriteOptions(TStoredTextList& list);
    void ReadGame(TStoredTextList& list);
    void WriteGame(TStoredTextList& list);
    // "Mosavel.ini" in the options file's folder (GetGameConfigDirectory).
    static std::string OptionsFilePath();

    // The options file's list, made by LoadOptions in BeforeRun, and the game files' list,
    // made with the window; each keeps what it last read or wrote. The window owns both.
    std::unique_ptr<TStoredTextList> OptionsList;
    std::unique_ptr<TStoredTextList> GameList;
    TGameRecord LoadingGame;
    // The picture the save being written carries (Save game with picture); none otherwise.
    std::shared_ptr<const TCarriedPicture> SavingPicture;
    // The record a read starts from: the counts in the boxes (0 for an empty box) and the
    // current picture.
    TGameRecord GameRecordDefaults() const;
    // A record read from a file put on show with its pictures.
    void ShowGameRecord(TGameRecord record, const TBoardPictures& pictures, TGamePhase phase,
                        std::optional<bool> modified, const std::string& title, bool wholeLoad);


signals:
    // The image controls were replaced by new ones (a picture or a game on show, a re-fit).
    void PicturesReplaced();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // IGameObserver: the window's painting and texts follow the model.
    void GameChanged(const TGame& game, const TGameChange& change) override;

    // What a picture is decoded for in this window's panes: the board of the chosen counts
    // (or of a stored game's counts), the original picture beside it, at the screen's scale.
    TBoardPictureTarget PictureTarget(int32_t columnsCount, int32_t rowsCount, int32_t storedColumns,
                                      int32_t storedRows) const;
    // The pictures on show, for the model to keep with the game.
    std::shared_ptr<const TShownPictures> KeepPictures(const TBoardPictures& pictures) const;

    void CreateControls();
    TBitmapImage* NewImage(QWidget* parent, const char* name, QRect bounds);
    void SetHelpFile();
    void CreateMainMenu();
    void RebuildBackupImage();
    void OpenPictureInShell();
    void SetCheckBoxAsClicked(QCheckBox* box, bool checked);
    // Puts the pictures of the game on show in place of the three images.
    void ShowPictures(const std::shared_ptr<const TShownPictures>& pictures);
    // The loads made ready: none when there is nothing to load (a file of another kind by its
    // name, a game file the list could not read); raise what the checks find.
    std::optional<TLoad> PictureLoad(const std::string& fileName, bool newGame,
                                     std::shared_ptr<const TCarriedPicture> carried = nullptr);
    std::optional<TLoad> GameLoad(const std::string& fileName);
    void ShowPictureGame(const std::string& fileName, bool newGame, const TBoardPictures& pictures,
                         const std::shared_ptr<const TCarriedPicture>& carried);
    // A background load's pictures: shown, or kept until a held drag ends.
    void LoadDecoded(TPictureLoadResult result);
    void FinishLoad();
    std::optional<TLoad> PendingLoad;                 // the load running in the background
    std::optional<TPictureLoadResult> WaitingResult;  // its pictures, waiting for a drag's end
    QTimer* WaitForDragEnd = nullptr;
    // Whether a kept game's pictures were fitted to the panes as they are now.
    bool PicturesFit(const TKeptGame& game) const;
    // The undo or redo of a change; a game that comes back with it whose pictures must be
    // decoded again comes once they are (in the background).
    void ShowKeptGame(const TKeptGame* coming, bool undo, std::string_view context, const std::string& description);
    // The texts of the game's phase: the tip, the counters and the undo count.
    void ShowPhaseTexts();
    void SetUpWindowSizing();
    void FollowFrame();

    std::unique_ptr<TPictureLoadWorker> BackgroundLoad;  // made at its first use
    std::shared_ptr<const TShownPictures> ShownPictures;  // the pictures now in the images
    QTimer* RefitTimer = nullptr;
    QMargins KnownFrame;         // the frame margins the window was last laid out with
    QRect ArrangedWorkArea;      // the work area of the last ArrangeControls
    QSize ArrangedSize;          // the window's size as the arrangement asked for it
    bool SizedByPlayer = false;  // resized, maximised or full screen since the arrangement
    // The board whose re-fit failed (reported once): no new attempt until the next picture.
    const TBitmapImage* RefitFailedBoard = nullptr;
    bool RefitDecoding = false;  // a re-fit's decode runs in the background
};

// The one game window of the running program; nullptr outside the game.
extern TMosavelForm* MosavelForm;
