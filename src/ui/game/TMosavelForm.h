#pragma once
// The game window: the control panel, the original picture and the board, the main menu and
// its commands, the pointer play on the two pictures. The rules of a game live in the piece
// map (core); this window paints what the map says and turns events into its operations.
//
// The window owns its controls, its dialogs and the three image controls that every picture
// load replaces. The pointer handlers are plain methods taking the shift state and position,
// so that the same code serves real events and tests.

#include "core/board/IBoardView.h"
#include "core/board/PieceMap.h"
#include "core/game/GameRecord.h"
#include "core/input/ShiftState.h"
#include "core/layout/WindowLayout.h"
#include "core/results/BestResults.h"
#include "core/results/PlayClock.h"
#include "core/store/StoredTextList.h"
#include "ui/controls/BitmapImage.h"
#include "ui/game/FileDialog.h"
#include "ui/picture/BoardPictures.h"

#include <QMainWindow>
#include <QRect>
#include <memory>
#include <string>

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
class TErr;
class TResumeWriter;

enum class TMouseButton { mbLeft, mbRight, mbMiddle };

// The decoded pictures on screen, as the undo history keeps them for a replaced game.
struct TShownPictures : TKeptPictures {
    TBoardPictures Pictures;
    QSize Areas[2];  // the board's and the original's group boxes they were fitted to
};

// The games folder in the game's files folder, with a trailing delimiter.
std::string GetGamesFolder();
// True for the game files' extension ".mvg", in any letter case.
bool IsGameFile(const std::string& extension);

inline constexpr const char* GameFileExtension = ".mvg";
inline constexpr const char* GameFilePattern = "*.mvg";
inline constexpr int GameWindowHelpContext = 100;

class TMosavelForm : public QMainWindow, public IBoardView {
    Q_OBJECT
public:
    explicit TMosavelForm(QWidget* owner = nullptr);
    ~TMosavelForm() override;

    // Prepares the window once all windows exist: the games folder, the options, the layout.
    void BeforeRun();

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
    QAction* RandomizeMenu = nullptr;
    QMenu* DownloadPicturesMenu = nullptr;
    QAction* GameWallpapersMenu = nullptr;
    QAction* HelpMenu = nullptr;

    std::unique_ptr<TFileDialog> LoadPictureDialog;
    std::unique_ptr<TFileDialog> LoadGameDialog;
    std::unique_ptr<TFileDialog> SaveGameDialog;

    // --- Board state ---
    TPieceMap Board;
    int32_t PieceWidth = 0;
    int32_t PieceHeight = 0;
    std::string PictureTitle;
    std::string LastGameTitle;
    // The picture patterns of the installed decoders, as a filter; empty until first needed.
    mutable std::string PictureExtensions;
    // Fills PictureExtensions and the picture dialog's filter at the first call: asking the
    // MIME database and every decoder for their patterns costs more than building the window.
    const std::string& GetPictureExtensions() const;

    // --- Layout (window drawing and layout) ---
    // Sizes and centres the window on the screen's work area and lays out the panes.
    void ArrangeControls();
    void ArrangeControlsIn(const QRect& workArea);
    void ReadGridCounts();
    void ComputePieceSize();
    // The client size the layout works with: the window less its frame and menu bar.
    QSize ClientSize() const;

    // --- Any window size (WindowResizing.cpp) ---
    // Lays the panes out for the client area's present size; the pictures keep theirs until
    // the re-fit.
    void LayOutPanes();
    // Shrinks and moves the framed window into the work area when it does not fit it.
    void FitIntoWorkArea(const QRect& workArea);
    // The board and the original picture fitted anew to their panes with the same grid and the
    // same map: one decode. Run once the size has stopped changing (RefitDelay after the last
    // change).
    void RefitPicture();
    bool RefitPending() const;
    static constexpr int RefitDelay = 250;  // milliseconds without a size change
    QAction* FullScreenAction = nullptr;    // F11

    // --- Board drawing ---
    void DrawPiece(int32_t pieceColumn, int32_t pieceRow, int32_t cellColumn, int32_t cellRow,
                   bool flipHoriz, bool flipVert) override;
    void DrawAllPieces();
    void DrawCellFrame(TBitmapImage* image, int32_t cellWidth, int32_t cellHeight, int32_t column,
                       int32_t row, bool highlight);
    void DrawFrames(TBitmapImage* image, int32_t cellWidth, int32_t cellHeight, int32_t columns,
                    int32_t rows);
    void DrawOriginalFrames(TBitmapImage* image, int32_t columns, int32_t rows);
    void DrawCellFrames(int32_t column, int32_t row, bool highlight) override;
    // The colour of a cell's frame: yellow in place, else red highlighted, else silver or black.
    QRgb FrameColor(int32_t column, int32_t row, bool highlight) const;
    void DrawGrids();

    // --- Pointer play ---
    int32_t GetOriginalColumn(int32_t x) const;
    int32_t GetOriginalRow(int32_t y) const;
    void HighlightCell(int32_t column, int32_t row);
    void UnhighlightCell();
    void UpdatePuzzleCursor(int32_t column, int32_t row) override;

    void PuzzlePictureImageMouseMove(TShiftState shift, int32_t x, int32_t y);
    void PuzzlePictureImageMouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y);
    void PuzzlePictureImageDragOver(QObject* source, int32_t x, int32_t y, bool& accept);
    void PuzzlePictureImageDragDrop(QObject* source, int32_t x, int32_t y);
    void OriginalPictureImageMouseMove(TShiftState shift, int32_t x, int32_t y);
    void OriginalPictureImageMouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y);
    void OriginalPictureImageDragOver(QObject* source, int32_t x, int32_t y, bool& accept);
    void OriginalPictureImageDragDrop(QObject* source, int32_t x, int32_t y);

    // The piece hint that Ctrl and Alt show over the board; empty while none is shown.
    QString PuzzleHint() const;
    // How many drags the board began (a drag returns at once where the platform has none).
    int DragsBegun() const { return DragCount; }

    // --- Keyboard play and accessibility (KeyboardPlay.cpp) ---
    // Arrows move the cell cursor on the board, Enter picks up the piece under it and drops it
    // on the cursor's cell, H and V mirror it, M marks the cell, Escape drops nothing.
    void KeyboardPlayKey(int key);
    int32_t CursorColumn = 0;
    int32_t CursorRow = 0;
    bool CarryingPiece = false;
    // The cell cursor's widget over the board; shown once a key of keyboard play was used.
    QWidget* CellCursor = nullptr;
    // Called by ShowMovesCount: announces a changed remaining count.
    void AfterCountersShown(int32_t remaining);

    // --- Playing time and the solved moment (PlayTime.cpp, SolvedBanner.*) ---
    QLabel* PlayTimeLabel = nullptr;
    TPlayClock PlayClock;
    // Milliseconds on the monotonic clock the playing time is counted on.
    static int64_t ClockNow();
    // The banner over the board once the last piece has landed; hidden at other times.
    class TSolvedBanner* SolvedBanner = nullptr;
    void ShowSolvedMoment();
    void ShowWholePicture();
    // How many undos the game has made.
    int32_t UndoCount() const { return History.UndoCount; }
    // The best results of this player, read at their first need from the games' folder.
    std::unique_ptr<TBestResults> BestResults;
    class TBestResultsWindow* BestResultsWindow = nullptr;
    QAction* BestResultsAction = nullptr;  // last in "&Work", key B
    void BestResultsMenuClick();
    TBestResults& GetBestResults();
    // Records the solved game on show; true when it is a new best for its picture and board.
    bool RecordSolvedGame(int64_t milliseconds);
    // The playing time a save writes; a loaded game's time, resumed at its next move.
    int32_t PlayedMillisecondsToSave() const;
    int32_t PlayTimeToResume = -1;  // -1: the next game starts at 0

    // --- Texts and commands ---
    void SetTips(const std::string& text);
    void ShowMovesCount() override;
    void ShowWrongMoves() override;
    void ClearCounterTexts() override;
    void SetTitle(const std::string& text);
    void QuerySaveGame();
    void LoadPicture(const std::string& fileName, bool newGame);
    void LoadGameFromPicture(const std::string& fileName);
    // LoadGameFromPicture with the picture read and decoded in a worker thread first: the
    // window keeps answering under a busy cursor and takes the picture once it is whole. A
    // load started meanwhile, in the background or not, replaces it.
    void LoadGameFromPictureInBackground(const std::string& fileName);
    // A background load runs.
    bool LoadingPicture() const;
    // Abandons the background load, for a load that replaces it (a new picture or a game).
    void CancelPictureLoad();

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
    // The close query: offers to save a modified game and writes the options; always closes.
    void FormCloseQuery();

    // Picture files dropped on the window from the file manager start a new game from the
    // first one, as Load picture would.
    void DropFilesOnWindow(const QStringList& fileNames);

    // --- Undo and redo (GameHistoryCommands.cpp) ---
    // Every change of the game in progress, across the games that replaced each other.
    TGameHistory History;
    TGamePhase Phase = TGamePhase::NewPicture;
    std::string CaptionPath;  // the game file the caption names; empty for "Mosavel"
    void UndoMenuClick();
    void RedoMenuClick();
    void BoardChanged(const TBoardChange& change) override;
    void ShowUndoCount();

    // --- Resuming after any stop (ResumeFile.cpp) ---
    // The game in progress kept in the resume file: written soon after every change (at
    // most every ResumeDelayMs, never while a button is held) and at close; read at start.
    // The writes are made by a worker thread (TResumeWriter); WriteResume returns once its
    // write is on disk.
    static std::string ResumeFilePath();
    void ScheduleResume();
    void WriteResume();
    void WriteResumeInBackground();  // asks for the write and returns
    void WaitForResumeWrites();      // returns once every write asked for is made
    void ResumeGame();

    // --- Game and options files (their keys and formats are the game file's own code) ---
    void LoadGameFrom(const std::string& fileName);
    void SaveGameTo(const std::string& fileName);
    void LoadOptions();
    void SaveOptions();

    // The callbacks of the two lists: OnLoad and OnSave of OptionsList and of GameList. A
    // game file is read into LoadingGame, which a load then checks and applies.
    void ReadOptions(TStoredTextList& list);
    void WriteOptions(TStoredTextList& list);
    void ReadGame(TStoredTextList& list);
    void WriteGame(TStoredTextList& list);
    // "Mosavel.ini" in the options file's folder (GetGameConfigDirectory).
    static std::string OptionsFilePath();

    // The options file's list, made by LoadOptions in BeforeRun, and the game files' list,
    // made with the window; each keeps what it last read or wrote. The window owns both.
    std::unique_ptr<TStoredTextList> OptionsList;
    std::unique_ptr<TStoredTextList> GameList = NewGameList();
    TGameRecord LoadingGame;
    // The record a read starts from (the window's counts and picture), and the game on screen.
    TGameRecord GameRecordDefaults() const;
    TGameRecord GameRecordOfWindow() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void CreateControls();
    TBitmapImage* NewImage(QWidget* parent, const char* name, QRect bounds);
    void SetHelpFile();
    void CreateMainMenu();
    // The four pointer handlers of one picture; both pictures are bound the same way.
    struct TImageHandlers {
        void (TMosavelForm::*MouseMove)(TShiftState, int32_t, int32_t);
        void (TMosavelForm::*MouseDown)(TMouseButton, TShiftState, int32_t, int32_t);
        void (TMosavelForm::*DragOver)(QObject*, int32_t, int32_t, bool&);
        void (TMosavelForm::*DragDrop)(QObject*, int32_t, int32_t);
    };
    void BindImageEvents(TBitmapImage* image, const TImageHandlers& handlers);
    void BindPuzzleImageEvents();
    void BindOriginalImageEvents();
    void RebuildBackupImage();
    void BeginPieceDrag(int32_t x, int32_t y);
    QStringList PictureFilesIn(const QMimeData* data) const;
    bool ImagesVisible() const;
    void OpenPictureInShell();
    std::unique_ptr<TStoredTextList> NewGameList();
    void SetCheckBoxAsClicked(QCheckBox* box, bool checked);
    // Decodes a picture for this window's areas without changing anything; ShowPictures
    // then puts the result in place of the three images.
    TBoardPictures DecodeGamePictures(const std::string& fileName, int32_t columnsCount, int32_t rowsCount,
                                      int32_t storedColumns, int32_t storedRows) const;
    void ShowPictures(const std::string& fileName, const TBoardPictures& pictures);
    // The pictures on screen, and the game a picture load is replacing until it is recorded.
    std::shared_ptr<const TShownPictures> ShownPictures;
    std::shared_ptr<TKeptGame> ReplacedGame;
    TCounters ReplacedCounters;
    bool HasGame() const;
    std::shared_ptr<TKeptGame> KeepShownGame() const;
    void RecordNewGame(std::shared_ptr<TKeptGame> before, const TCounters& beforeCounters);
    void ShowKeptGame(const TKeptGame& game, const TCounters& counters);
    void ShowPhaseTexts();
    void ShowChange(const THistoryEntry& entry, bool undo);
    void HistoryChanged();
    void ApplyGameRecord(TGameRecord& record, const TBoardPictures& pictures, const std::string& caption,
                         TGamePhase phase);
    // The resume file (ResumeFile.cpp).
    bool ResumeEnabled = false;  // from the options, once BeforeRun has read them
    bool ResumeFailureShown = false;
    QTimer* ResumeTimer = nullptr;
    std::unique_ptr<TResumeWriter> ResumeWriter;  // made at the first write
    void WriteResumeWhenIdle();
    bool AskResumeWrite();  // false: resuming is off
    void ResumeWriteFailed(const TErr& failure);

    void SetUpWindowSizing();
    void SetUpKeyboardPlay();
    void SetUpPlayTime();
    bool PlayTimeEvent(QObject* watched, QEvent* event);
    void FollowMoves(int32_t remaining);
    void ShowPlayTime();
    class QTimer* PlayTimeTimer = nullptr;
    int32_t LastShownMoves = 0;
    bool KeyboardPlayEvent(QObject* watched, QEvent* event);
    void NameImageForAccessibility(TBitmapImage* image);
    QString AnnouncedRemaining;
    void FollowFrame();

    int DragCount = 0;
    class QTimer* RefitTimer = nullptr;
    QMargins KnownFrame;            // the frame margins the window was last laid out with
    QRect ArrangedWorkArea;         // the work area of the last ArrangeControls
    QSize ArrangedSize;             // the window's size as the arrangement asked for it
    bool SizedByPlayer = false;     // resized, maximised or full screen since the arrangement
    // The board whose re-fit failed (reported once): no new attempt until the next picture.
    const TBitmapImage* RefitFailedBoard = nullptr;
};

// The one game window of the running program; nullptr outside the game.
extern TMosavelForm* MosavelForm;
