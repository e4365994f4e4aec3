// The game window's construction: its controls, menu and dialogs, and the start-up steps.
#include "ui/game/TMosavelForm.h"

#include "core/error/Protocol.h"
#include "core/error/SystemError.h"
#include "core/path/PathText.h"
#include "platform/Paths.h"
#include "platform/Program.h"
#include "core/game/GameFileKeys.h"
#include "ui/game/CaptionRow.h"
#include "ui/game/GameFilesDirectory.h"
#include "ui/game/GameTexts.h"
#include "ui/game/KeyboardPlay.h"
#include "ui/game/PlayTimeDisplay.h"
#include "ui/game/PointerPlay.h"
#include "ui/game/ResumeKeeper.h"
#include "ui/game/SamplePictures.h"
#include "ui/game/SolvedMoment.h"
#include "ui/game/WindowPlaces.h"
#include "ui/picture/PictureExtensions.h"
#include "ui/results/BestResultsKeeper.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>

TMosavelForm* MosavelForm = nullptr;

std::string GetGamesFolder()
{
    return GetGameFilesDirectory() + GamesFolderName + NativePathStyle.Delimiter;
}

std::string NoPictureTitle()
{
    return IncludeBackslash(GetPicturesPath()) + "*";
}

bool IsGameFile(const std::string& extension)
{
    return QString::fromStdString(extension).compare(GameFileExtension, Qt::CaseInsensitive) == 0;
}

namespace {
QLabel* NewLabel(QWidget* parent, const char* name, int left, int top, const QString& caption = {})
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name);
    label->move(left, top);
    label->adjustSize();
    return label;
}

QComboBox* NewCountComboBox(QWidget* parent, const char* name, int left, int top)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->setEditable(false);  // a drop-down list: only the listed counts can be chosen
    // In one insertion: item by item, each would go through the model's signals on its own.
    QStringList counts;
    for (int count = 5; count <= 30; ++count)
        counts << QString::number(count);
    box->addItems(counts);
    box->setMaxVisibleItems(20);
    box->setGeometry(left, top, 50, 21);
    return box;
}

QCheckBox* NewCheckBox(QWidget* parent, const char* name, const QString& caption, QRect bounds)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    // Where a wider font stands in for Tahoma, the caption still shows whole.
    bounds.setWidth(std::max(bounds.width(), box->sizeHint().width()));
    box->setGeometry(bounds);
    return box;
}

QGroupBox* NewGroupBox(QWidget* parent, const char* name, const QString& caption, QRect bounds)
{
    auto* box = new QGroupBox(caption, parent);
    box->setObjectName(name);
    box->setGeometry(bounds);
    return box;
}
}  // namespace

TMosavelForm::TMosavelForm(QWidget* owner, TGame::TClockSource now)
    : QMainWindow(owner,
                  Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                      Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint)
    , Game(std::move(now))
{
    MosavelForm = this;
    CreateControls();
    CreateMainMenu();
    PictureExtensions.clear();
    LastGameTitle.clear();
    PictureTitle.clear();

    SetHelpFile();
    PositionLabel->clear();
    // The model starts as a new window's game: no board, counters 0, no drag cell, every
    // cell of the capacity in place, counts 7 x 7.
    SetTips(StartTip);
    WrongMovesLabel->clear();
    ColumnsCountComboBox->setCurrentText(QString::number(DefaultGridCount));
    RowsCountComboBox->setCurrentText(QString::number(DefaultGridCount));

    PictureTitle = NoPictureTitle();

    LoadGameDialog->Filter = std::string("Mosavel game (") + GameFilePattern + ")|" + GameFilePattern;
    LoadGameDialog->FileName = GetGamesFolder() + GameFilePattern;
    SaveGameDialog->Filter = LoadGameDialog->Filter;
    SaveGameDialog->FileName = LoadGameDialog->FileName;
    LastGameTitle = LoadGameDialog->FileName;
    GameList = std::make_unique<TStoredTextList>(GetGameFilesDirectory());  // every use names its file
    GameList->OnLoad = TStoredTextListEvent(this, &TMosavelForm::ReadGame);
    GameList->OnSave = TStoredTextListEvent(this, &TMosavelForm::WriteGame);
    SetUpWindowSizing();

    // The window paints first, then the views and controllers follow the model.
    Game.AddObserver(this);
    PointerPlay = new TPointerPlay(*this);
    KeyboardPlay = new TKeyboardPlay(*this);
    PlayTimeDisplay = new TPlayTimeDisplay(*this);
    BestResults = new TBestResultsKeeper(*this);
    SolvedMoment = new TSolvedMoment(*this, *BestResults);
    Resume = new TResumeKeeper(*this);
    SamplePictures = new TSamplePictures(*this);
}

const std::string& TMosavelForm::GetPictureExtensions() const
{
    if (PictureExtensions.empty()) {
        PictureExtensions = GetPictureExtensionsAsFilter();
        LoadPictureDialog->Filter = "Picture (" + PictureExtensions + ")|" + PictureExtensions;
    }
    return PictureExtensions;
}

TMosavelForm::~TMosavelForm()
{
    // The controllers stop following the game before the window's children go: the resume
    // keeper's last write is made first.
    delete SamplePictures;
    delete Resume;
    delete SolvedMoment;
    delete BestResults;
    delete PlayTimeDisplay;
    delete KeyboardPlay;
    delete PointerPlay;
    Game.RemoveObserver(this);
    if (MosavelForm == this)
        MosavelForm = nullptr;
}

void TMosavelForm::CreateControls()
{
    setWindowTitle(InitialCaption);
    QFont font("Tahoma");
    font.setPixelSize(11);  // 8 point at the design's 96 dots per inch; the system finds a fallback
    setFont(font);
    setAcceptDrops(true);

    ClientArea = new QWidget(this);
    ClientArea->setObjectName("ClientArea");
    setCentralWidget(ClientArea);
    resize(760, 520);

    MainPanel = new QFrame(ClientArea);
    MainPanel->setObjectName("MainPanel");
    MainPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    MainPanel->setGeometry(5, 5, 320, 175);

    TipsLabel = NewLabel(MainPanel, "TipsLabel", 10, 10);
    ColumnsCountLabel = NewLabel(MainPanel, "ColumnsCountLabel", 10, 35, "Columns");
    ColumnsCountComboBox = NewCountComboBox(MainPanel, "ColumnsCountComboBox", 55, 30);
    RowsCountLabel = NewLabel(MainPanel, "RowsCountLabel", 10, 60, "Rows");
    RowsCountComboBox = NewCountComboBox(MainPanel, "RowsCountComboBox", 55, 55);
    AllowFlipCheckBox = NewCheckBox(MainPanel, "AllowFlipCheckBox", "Allow &flipping pieces", {130, 30, 120, 17});
    LightGridCheckBox = NewCheckBox(MainPanel, "LightGridCheckBox", "Light &grid", {130, 55, 70, 17});
    PositionLabel = NewLabel(MainPanel, "PositionLabel", 10, 90);
    MovesCountLabel = NewLabel(MainPanel, "MovesCountLabel", 10, 110);
    WrongMovesLabel = NewLabel(MainPanel, "WrongMovesLabel", 10, 130);
    RemainingCountLabel = NewLabel(MainPanel, "RemainingCountLabel", 10, 150);
    connect(AllowFlipCheckBox, &QCheckBox::clicked, this, [this] { LightGridCheckBoxClick(); });
    connect(LightGridCheckBox, &QCheckBox::clicked, this, [this] { LightGridCheckBoxClick(); });

    OriginalPictureGroupBox = NewGroupBox(ClientArea, "OriginalPictureGroupBox", "Original picture", {5, 185, 320, 330});
    // Beyond the design: every row of the panel is taken, so the undo count has the free part
    // of the original picture's caption row, which is there at every window size.
    UndoCountLabel = NewLabel(OriginalPictureGroupBox, "UndoCountLabel", 0, 0);
    new TCaptionRowPlace(OriginalPictureGroupBox, UndoCountLabel);
    PuzzlePictureGroupBox = NewGroupBox(ClientArea, "PuzzlePictureGroupBox", "Puzzle picture", {330, 0, 425, 515});
    OriginalPictureImage = NewImage(OriginalPictureGroupBox, "OriginalPictureImage", {5, 20, 310, 305});
    PuzzlePictureImage = NewImage(PuzzlePictureGroupBox, "PuzzlePictureImage", {5, 20, 415, 490});
    BackupPictureImage = NewImage(PuzzlePictureGroupBox, "BackupPictureImage", {100, 10, 30, 30});

    // The panel, then the original picture, then the board; within the panel the two counts
    // and the two check boxes.
    setTabOrder(ColumnsCountComboBox, RowsCountComboBox);
    setTabOrder(RowsCountComboBox, AllowFlipCheckBox);
    setTabOrder(AllowFlipCheckBox, LightGridCheckBox);

    LoadPictureDialog = std::make_unique<TFileDialog>(this, QFileDialog::AcceptOpen, "LoadPictureDialog");
    // The player's pictures and the sample pictures that come with the game, with previews.
    LoadPictureDialog->Places = {{QDir::homePath(), {}},
                                 {QString::fromStdString(GetPicturesPath()), {}},
                                 {QString::fromStdString(GetSamplePicturesDirectory()), SamplePicturesPlace}};
    LoadPictureDialog->PreviewPictures = true;
    LoadGameDialog = std::make_unique<TFileDialog>(this, QFileDialog::AcceptOpen, "LoadGameDialog");
    SaveGameDialog = std::make_unique<TFileDialog>(this, QFileDialog::AcceptSave, "SaveGameDialog");
}

void TMosavelForm::CreateMainMenu()
{
    MainMenu = menuBar();
    MainMenu->setObjectName("MainMenu");
    // In the window, so that the client area below it is what the layout works out.
    MainMenu->setNativeMenuBar(false);

    const auto item = [this](QMenu* menu, const char* name, const QString& caption, QKeySequence shortcut,
                             void (TMosavelForm::*click)()) {
        QAction* action = menu->addAction(caption);
        action->setObjectName(name);
        action->setShortcut(shortcut);
        // Plain keys act whichever control has the focus.
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, [this, click] { (this->*click)(); });
        return action;
    };
    const auto separator = [](QMenu* menu, const char* name) {
        QAction* action = menu->addSeparator();
        action->setObjectName(name);
        return action;
    };

    WorkMenu = MainMenu->addMenu("&Work");
    WorkMenu->setObjectName("WorkMenu");
    LoadPictureMenu = item(WorkMenu, "LoadPictureMenu", "Load picture", Qt::Key_F5, &TMosavelForm::LoadPictureMenuClick);
    ReloadCurrentPictureMenu = item(WorkMenu, "ReloadCurrentPictureMenu", "Reload current picture",
                                    Qt::CTRL | Qt::Key_F5, &TMosavelForm::ReloadCurrentPictureMenuClick);
    OpenPictureMenu = item(WorkMenu, "OpenPictureMenu", "Open picture", Qt::Key_R, &TMosavelForm::OpenPictureMenuClick);
    Break1WorkMenu = separator(WorkMenu, "Break1WorkMenu");
    LoadLastGameMenu = item(WorkMenu, "LoadLastGameMenu", "Load last game", Qt::CTRL | Qt::Key_Z,
                            &TMosavelForm::LoadLastGameMenuClick);
    LoadGameMenu = item(WorkMenu, "LoadGameMenu", "Load game", Qt::Key_L, &TMosavelForm::LoadGameMenuClick);
    SaveGameMenu = item(WorkMenu, "SaveGameMenu", "Save game", Qt::Key_S, &TMosavelForm::SaveGameMenuClick);
    Break2WorkMenu = separator(WorkMenu, "Break2WorkMenu");
    HideMeu = item(WorkMenu, "HideMeu", "Hide", Qt::Key_Space, &TMosavelForm::HideMeuClick);
    // After the designed items, so that theirs keep their places. Ctrl+Z stays Load last game.
    Break3WorkMenu = separator(WorkMenu, "Break3WorkMenu");
    UndoMenu = item(WorkMenu, "UndoMenu", UndoCaption, Qt::Key_Backspace, &TMosavelForm::UndoMenuClick);
    RedoMenu = item(WorkMenu, "RedoMenu", RedoCaption, Qt::SHIFT | Qt::Key_Backspace, &TMosavelForm::RedoMenuClick);
    RedoMenu->setShortcuts({QKeySequence(Qt::SHIFT | Qt::Key_Backspace), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    UndoMenu->setEnabled(false);
    RedoMenu->setEnabled(false);
    Break4WorkMenu = separator(WorkMenu, "Break4WorkMenu");
    BestResultsAction = item(WorkMenu, "BestResultsAction", "Best results", Qt::Key_B,
                             &TMosavelForm::BestResultsMenuClick);
    // And the game saved with its picture: Shift with the key of Save game, which no other
    // command of the window takes. Only a picture on show can be carried.
    Break5WorkMenu = separator(WorkMenu, "Break5WorkMenu");
    SaveGameWithPictureMenu = item(WorkMenu, "SaveGameWithPictureMenu", "Save game with picture",
                                   Qt::SHIFT | Qt::Key_S, &TMosavelForm::SaveGameWithPictureMenuClick);
    SaveGameWithPictureMenu->setEnabled(false);

    // Commands on the bar itself; Alt and the marked letter choose them.
    RandomizeMenu = MainMenu->addAction("R&andomize");
    RandomizeMenu->setObjectName("RandomizeMenu");
    connect(RandomizeMenu, &QAction::triggered, this, [this] { RandomizeMenuClick(); });

    DownloadPicturesMenu = MainMenu->addMenu("Down&load pictures");
    DownloadPicturesMenu->setObjectName("DownloadPicturesMenu");
    GameWallpapersMenu = item(DownloadPicturesMenu, "GameWallpapersMenu", "Game wallpapers", {},
                              &TMosavelForm::GameWallpapersMenuClick);

    HelpMenu = MainMenu->addAction("&Help");
    HelpMenu->setObjectName("HelpMenu");
    connect(HelpMenu, &QAction::triggered, this, [this] { HelpMenuClick(); });

    // Window keys beyond the menu: F1 shows the game window's help topic as the Help menu
    // does, F11 toggles full screen.
    HelpKeyAction = new QAction(this);
    HelpKeyAction->setObjectName("HelpKeyAction");
    HelpKeyAction->setShortcut(Qt::Key_F1);
    connect(HelpKeyAction, &QAction::triggered, this, [this] { HelpMenuClick(); });
    addAction(HelpKeyAction);
    FullScreenAction = new QAction(this);
    FullScreenAction->setObjectName("FullScreenAction");
    FullScreenAction->setShortcut(Qt::Key_F11);
    connect(FullScreenAction, &QAction::triggered, this,
            [this] { setWindowState(windowState() ^ Qt::WindowFullScreen); });
    addAction(FullScreenAction);
}

void TMosavelForm::BeforeRun()
{
    ReportAtTop("TMosavelForm::BeforeRun", "Failed to prepare main window.", [&] {
        // Usually there already; a folder that cannot be made shows when a game is saved.
        SetLastError(0);
        QDir().mkdir(QString::fromStdString(GetGamesFolder()));
        Resume->Enabled = true;  // unless the options turn it off
        LoadOptions();
        if (OptionsList && OptionsList->IniFile)
            ReadWindowPlaces(*OptionsList, *BestResults);
        ArrangeControls();
        // The game in progress when the program last stopped, however it stopped.
        Resume->ResumeGame();
    });
}
