// The Windows build played as a Windows player plays it, under Wine on a real X server with a
// window manager: the downloaded zip unpacked, Install.exe run, the links and the uninstall
// entry found, the installed Mosavel.exe started, a picture loaded, shuffled, a piece dragged
// and one mirrored, the game saved, the program closed and started again, the game restored;
// the game file read by the Linux build and written back by it, byte for byte, and shown again
// by the Windows build; the saved game opened by the shell as a double click opens it, the
// game killed with the whole Wine session and resumed, a second start with a game file while
// the game runs; then the uninstall through the entry's command line, after which only the
// player's games are left. The best results of a solved game, which survive the uninstall
// and a new install. And the install for one user, by an account that may not install for
// all, in a profile whose name has accented and Cyrillic letters.

#include "Desktop.h"
#include "SavedGame.h"
#include "GameInstall.h"
#include "ScreenBoard.h"
#include "ToolRun.h"
#include "VirtualDisplay.h"
#include "windows/WineSession.h"
#include "WaitFor.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QThread>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {
constexpr const char* GameCaption = "Mosavel game";
constexpr int StartTimeoutMs = 120000;  // Wine's first start of a program is slow
constexpr int ChangeTimeoutMs = 10000;
const QPoint RestingPointer(2, 2);
const QString UninstallKey = R"(HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Mosavel)";
// The picture is named relative to the game's working folder, so that a game file names it
// the same way on both systems: the same bytes are the same game.
const QString PictureName = "ramp.png";
const QString GameName = "e2e-windows.mvg";
const QString WindowsSaveDialog = "Save As|";
const QString FileTypeKey = R"(Software\Classes\Mosavel.Game)";
// Whether the Windows game takes a file of its command line as the system wrote it (wide, with
// its own delimiters) and a second start hands its file to the running game. Until then the
// caption of a file opened so shows "/" for "\\", and a second start ends silently with the
// game on screen as it was, which the test then checks.
constexpr bool WindowsCommandLineAndHandOff = true;

bool InPlace(const std::vector<int>& pieces, int cell)
{
    return pieces[cell] == cell;
}

// The map that a game file holds: cell n shows piece R<n> × columns + C<n>.
std::vector<int> PiecesInGameFile(const QByteArray& text, int cells, int columns)
{
    const QString lines = QString::fromUtf8(text);
    std::vector<int> pieces(cells, -1);
    for (int n = 0; n < cells; ++n) {
        const auto column = QRegularExpression(QString("\\nC%1=(\\d+)\\r").arg(n)).match(lines);
        const auto row = QRegularExpression(QString("\\nR%1=(\\d+)\\r").arg(n)).match(lines);
        if (column.hasMatch() && row.hasMatch())
            pieces[n] = row.captured(1).toInt() * columns + column.captured(1).toInt();
    }
    return pieces;
}

QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteOptions(const QString& path, const QStringList& settings)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QByteArray text = "[MosavelGame]\r\n";
    for (const QString& setting : settings)
        text += setting.toUtf8() + "\r\n";
    text += "\r\n";
    return file.write(text) == text.size();
}

// A shell link file: the header size 0x4C and the link class's identifier.
bool IsShellLinkFile(const QString& path)
{
    const QByteArray bytes = ReadBytes(path);
    static const QByteArray header = QByteArray::fromHex("4c0000000114020000000000c000000000000046");
    return bytes.startsWith(header);
}

// Where files of the name are below the folder, for a failure's message.
std::string FilesNamed(const QString& folder, const QString& name)
{
    QStringList found;
    QDirIterator files(folder, {name}, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (files.hasNext())
        found << files.next();
    return "files named " + name.toStdString() + ": " + (found.isEmpty() ? "none" : found.join(", ").toStdString());
}

// Every file below the folder, relative to it and sorted.
QStringList FilesBelow(const QString& folder)
{
    QStringList found;
    QDirIterator files(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (files.hasNext())
        found << QDir(folder).relativeFilePath(files.next());
    found.sort();
    return found;
}


// "\"C:\...\Mosavel.exe\" /Uninstall" into the program and its argument.
std::optional<std::pair<QString, QString>> SplitCommandLine(const QString& line)
{
    const auto match = QRegularExpression(R"re(^"([^"]+)"\s+(\S+)$)re").match(line);
    if (!match.hasMatch())
        return std::nullopt;
    return std::make_pair(match.captured(1), match.captured(2));
}
}  // namespace

class WindowsPlay : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        for (const char* tool : {"Xvfb", "xdotool", "import", "openbox", "xprop", "unzip"})
            if (FindProgram(tool).isEmpty())
                Problem += QString(Problem.isEmpty() ? "missing " : ", ") + tool;
        if (!Problem.isEmpty())
            return;
        Display = std::make_unique<TVirtualDisplay>();
        if (!Display->Start()) {
            Problem = Display->Failure();
            return;
        }
        Wine = std::make_unique<TWineSession>(Display->ToolEnvironment());
        if (!Wine->Start())
            Problem = Wine->Failure();
    }

    static void TearDownTestSuite()
    {
        Wine.reset();
        Display.reset();
    }

    void SetUp() override
    {
        ASSERT_TRUE(Problem.isEmpty()) << Problem.toStdString();
        const QString test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        Screen = std::make_unique<TDesktop>(Display->Name(), Display->ToolEnvironment(),
                                            QString(MOSAVEL_E2E_SHOTS) + "/" + test);
    }

    // Waits for a window of the program, the program still running.
    unsigned long WaitForProgramWindow(QProcess& program, const QString& caption)
    {
        std::optional<unsigned long> window;
        QElapsedTimer clock;
        clock.start();
        while (!window && program.state() != QProcess::NotRunning && clock.elapsed() < StartTimeoutMs)
            window = Screen->WaitForWindow(caption, 500);
        if (!window)
            window = Screen->WaitForWindow(caption, 0);
        EXPECT_TRUE(window) << "no window \"" << caption.toStdString() << "\"";
        if (!window)
            return 0;
        Activate(*window);
        return *window;
    }

    // The window manager's activation, as a click on the window's frame gives it.
    void Activate(unsigned long window)
    {
        RunTool(FindProgram("xdotool"), {"windowactivate", "--sync", QString::number(window)},
                Display->ToolEnvironment());
        Screen->Focus(window);
    }

    void CloseGame(QProcess& game, unsigned long window)
    {
        ASSERT_TRUE(Screen->RequestClose(window));
        ASSERT_TRUE(game.state() == QProcess::NotRunning || game.waitForFinished(30000))
            << "the game did not end after the close request";
        EXPECT_EQ(game.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(game.exitCode(), 0);
    }

    std::optional<TScreenBoard> WaitForBoard(unsigned long window, const QString& shotName,
                                             const std::function<bool(const TScreenBoard&)>& condition)
    {
        return WaitForScreenBoard(*Screen, window, shotName, condition, ChangeTimeoutMs, RestingPointer, LastShot);
    }

    // Waits until the window shows what it painted: more than one colour, the same on two
    // screenshots one after the other.
    bool WaitForPainted(unsigned long window, int timeoutMs = ChangeTimeoutMs)
    {
        QImage previous;
        return WaitFor(
            [&] {
                const QRect area = Screen->WindowGeometry(window);
                if (area.isEmpty())
                    return false;
                const QImage shot = Screen->Screenshot("painting").copy(area);
                const bool settled = !previous.isNull() && shot == previous;
                previous = shot;
                const QRgb first = shot.pixel(0, 0);
                for (int y = 0; y < shot.height(); y += 3)
                    for (int x = 0; x < shot.width(); x += 3)
                        if (shot.pixel(x, y) != first)
                            return settled;
                return false;
            },
            timeoutMs);
    }

    // Answers a message box of the program: its caption, then Return on its default button.
    void Answer(const QString& caption, const QString& shotName)
    {
        const auto box = Screen->WaitForWindow(caption, 30000);
        ASSERT_TRUE(box) << "no \"" << caption.toStdString() << "\" box; " << VisibleWindows();
        ASSERT_TRUE(WaitForPainted(*box)) << "the \"" << caption.toStdString() << "\" box shows nothing";
        Screen->Screenshot(shotName);
        Activate(*box);
        ASSERT_TRUE(Screen->Key("Return"));
        ASSERT_TRUE(Screen->WaitForNoWindow(caption, 20000)) << "the \"" << caption.toStdString() << "\" box stayed";
    }

    // True once the window is no longer mapped (closed or hidden).
    bool WaitForWindowGone(unsigned long window, int timeoutMs) const
    {
        return WaitFor(
            [&] {
                const TToolResult visible = RunTool(FindProgram("xdotool"), {"search", "--onlyvisible", "--name", "."},
                                                    Display->ToolEnvironment());
                return !visible.Output.split('\n', Qt::SkipEmptyParts).contains(QString::number(window));
            },
            timeoutMs);
    }

    // The names of the visible windows, for a failure's message.
    std::string VisibleWindows() const
    {
        const TToolResult found = RunTool(FindProgram("xdotool"), {"search", "--onlyvisible", "--name", "."},
                                          Display->ToolEnvironment());
        QStringList names;
        for (const QString& line : found.Output.split('\n', Qt::SkipEmptyParts))
            names << "\"" + Screen->WindowName(line.trimmed().toULong()) + "\"";
        return "visible windows: " + names.join(", ").toStdString();
    }

    // The installer mode's window (install or uninstall) started by its button, Alt+I, and its
    // question confirmed.
    void ConfirmInstallerWindow(QProcess& program, const QString& caption, const QString& shots)
    {
        const unsigned long window = WaitForProgramWindow(program, caption);
        ASSERT_NE(window, 0u);
        ASSERT_TRUE(WaitForPainted(window)) << "the \"" << caption.toStdString() << "\" window shows nothing";
        Screen->Screenshot(shots);
        ASSERT_TRUE(Screen->Key("alt+i"));
        ASSERT_NO_FATAL_FAILURE(Answer("Query", shots + "-question"));
    }

    // The download unpacked into the session's folder of that name, as a user does, Install.exe
    // run and its question confirmed: the installer ends and starts the installed game, whose
    // window this gives.
    void InstallFromDownload(const QString& downloadName, const QString& shots, unsigned long& gameWindow)
    {
        // The Windows build's ctest names its zip.
        const QString zip = qEnvironmentVariable("MOSAVEL_WINDOWS_DIST_ZIP");
        ASSERT_TRUE(QFile::exists(zip)) << "MOSAVEL_WINDOWS_DIST_ZIP names no zip: " << zip.toStdString();
        const QString download = Wine->Folder(downloadName);
        const TToolResult unzip = RunTool(FindProgram("unzip"), {"-q", "-o", zip, "-d", download},
                                          Display->ToolEnvironment(), 60000);
        ASSERT_TRUE(unzip.Ok()) << unzip.Errors.toStdString();
        const QString installer = download + "/Mosavel/Install.exe";
        ASSERT_TRUE(QFile::exists(installer));

        auto setup = Wine->Start(installer, {}, download + "/Mosavel");
        ASSERT_NO_FATAL_FAILURE(ConfirmInstallerWindow(*setup, "Install Mosavel", shots + "-installer"));

        ASSERT_TRUE(setup->waitForFinished(StartTimeoutMs)) << "the installer did not end";
        EXPECT_EQ(setup->exitCode(), 0);
        const auto firstWindow = Screen->WaitForWindow(GameCaption, StartTimeoutMs);
        ASSERT_TRUE(firstWindow) << "the installer did not start the installed game";
        Screen->Screenshot(shots + "-installed-game-started");
        gameWindow = *firstWindow;
    }

    // The uninstall as the entry's command line starts it, both of its questions confirmed.
    void UninstallWith(const QString& program, const QString& argument, const QString& folder, const QString& shots)
    {
        auto uninstaller = Wine->Start(program, {argument}, folder);
        ASSERT_NO_FATAL_FAILURE(ConfirmInstallerWindow(*uninstaller, "Uninstall Mosavel", shots + "-uninstaller"));
        ASSERT_NO_FATAL_FAILURE(Answer("Message", shots + "-uninstalled"));
        ASSERT_TRUE(uninstaller->waitForFinished(StartTimeoutMs)) << "the uninstaller did not end";
        EXPECT_EQ(uninstaller->exitCode(), 0);
    }

    static inline std::unique_ptr<TVirtualDisplay> Display;
    static inline std::unique_ptr<TWineSession> Wine;
    static inline QString Problem;
    std::unique_ptr<TDesktop> Screen;
    QImage LastShot;
};

TEST_F(WindowsPlay, install_play_save_restore_share_the_game_with_linux_and_uninstall)
{
    // --- The download, unpacked as a user does, and its installer. ---
    unsigned long installedWindow = 0;
    ASSERT_NO_FATAL_FAILURE(InstallFromDownload("download", "01", installedWindow));
    const std::optional<unsigned long> firstWindow = installedWindow;

    // The uninstall entry names the installed program, quoted, with "/Uninstall".
    const auto displayName = Wine->RegistryValue(UninstallKey, "DisplayName");
    ASSERT_TRUE(displayName) << "no uninstall entry " << UninstallKey.toStdString();
    EXPECT_EQ(displayName->toStdString(), "Mosavel");
    const auto uninstallString = Wine->RegistryValue(UninstallKey, "UninstallString");
    ASSERT_TRUE(uninstallString);
    const auto uninstallCommand = SplitCommandLine(*uninstallString);
    ASSERT_TRUE(uninstallCommand) << uninstallString->toStdString();
    EXPECT_EQ(uninstallCommand->second.toStdString(), "/Uninstall");
    const QString program = Wine->UnixPath(uninstallCommand->first);
    const QString installed = QFileInfo(program).absolutePath();
    EXPECT_EQ(QFileInfo(program).fileName().toStdString(), "Mosavel.exe");
    ASSERT_TRUE(QFile::exists(program)) << program.toStdString();
    for (const char* file : {"Help.hlp", "Readme.txt", "Send me an email.url", "Visit my site.url", "Qt6Core.dll",
                             "platforms/qwindows.dll", "Pictures/Sunset.jpg"})
        EXPECT_TRUE(QFile::exists(installed + "/" + file)) << file;
    EXPECT_FALSE(QFile::exists(installed + "/Install.exe")) << "the installer kept its own name";
    // What the system's list of programs shows beside the name.
    const QString windowsFolder = uninstallCommand->first.section('\\', 0, -2);
    QString location = Wine->RegistryValue(UninstallKey, "InstallLocation").value_or("(none)");
    if (location.endsWith('\\'))  // the folder with or without its trailing delimiter
        location.chop(1);
    EXPECT_EQ(location.toStdString(), windowsFolder.toStdString());
    EXPECT_TRUE(Wine->RegistryValue(UninstallKey, "DisplayIcon").value_or("").startsWith(uninstallCommand->first));
    EXPECT_EQ(Wine->RegistryValue(UninstallKey, "DisplayVersion").value_or("(none)").toStdString(), "2.3");
    EXPECT_EQ(Wine->RegistryValue(UninstallKey, "Publisher").value_or("(none)").toStdString(), "Mosavel");
    EXPECT_EQ(Wine->RegistryValue(UninstallKey, "NoModify").value_or("(none)").toStdString(), "0x1");
    EXPECT_EQ(Wine->RegistryValue(UninstallKey, "NoRepair").value_or("(none)").toStdString(), "0x1");

    // A double click on a game file opens it with the installed program.
    EXPECT_EQ(Wine->RegistryDefault(R"(HKLM\Software\Classes\.mvg)").value_or("(none)").toStdString(), "Mosavel.Game");
    EXPECT_EQ(Wine->RegistryDefault(R"(HKLM\)" + FileTypeKey + R"(\shell\open\command)").value_or("(none)").toStdString(),
              ("\"" + uninstallCommand->first + "\" \"%1\"").toStdString());

    // The links, written by the shell's link object: the desktop's and the program menu's.
    const QString user = Wine->UserFolder();
    const QString desktopLink = user + "/Desktop/Mosavel.lnk";
    const QString menu = user + "/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Mosavel";
    EXPECT_TRUE(IsShellLinkFile(desktopLink)) << desktopLink.toStdString();
    EXPECT_TRUE(IsShellLinkFile(menu + "/Mosavel.lnk"));
    EXPECT_TRUE(IsShellLinkFile(menu + "/Uninstall.lnk"));

    // --- The installed game, with a picture named in its options file. ---
    // The installer's child is Wine's, not this test's: closed by its window.
    Activate(*firstWindow);
    ASSERT_TRUE(Screen->RequestClose(*firstWindow));
    ASSERT_TRUE(Screen->WaitForNoWindow(GameCaption, 30000)) << "the installed game did not close";
    ASSERT_TRUE(WaitFor([&] { return QFile::exists(installed + "/Mosavel.ini"); }, ChangeTimeoutMs));

    const QString pictures = Wine->Folder("pictures");
    ASSERT_TRUE(TestPicture::Draw().save(pictures + "/" + PictureName));
    ASSERT_TRUE(WriteOptions(installed + "/Mosavel.ini", {"ColumnsCount=5", "RowsCount=5", "LightGrid=FALSE",
                                                           "PictureTitle=" + PictureName, "AllowFlip=FALSE"}));
    auto game = Wine->Start(program, {}, pictures);
    const unsigned long window = WaitForProgramWindow(*game, GameCaption);
    ASSERT_NE(window, 0u);

    ASSERT_TRUE(Screen->Key("ctrl+F5"));
    ASSERT_TRUE(Screen->WaitForWindowName(window, "Mosavel")) << Screen->WindowName(window).toStdString();
    const auto inOrder = WaitForBoard(window, "04-picture-loaded", [](const TScreenBoard& board) {
        for (TFrameColour frame : board.PuzzleFrames)
            if (frame != TFrameColour::Yellow)
                return false;
        return true;
    });
    ASSERT_TRUE(inOrder);
    const QImage inOrderShot = LastShot;
    const int columns = inOrder->Puzzle.Columns;
    const int cells = inOrder->CellCount();
    EXPECT_EQ(columns, 5);
    const std::vector<uint64_t> reference = inOrder->Signatures;

    // Randomize (Alt+A): every piece once, not all in place.
    ASSERT_TRUE(Screen->Key("alt+a"));
    std::vector<int> pieces;
    ASSERT_TRUE(WaitForBoard(window, "05-randomized", [&](const TScreenBoard& board) {
        pieces = PiecesOf(board, reference);
        int placed = 0;
        for (int n = 0; n < cells; ++n)
            placed += InPlace(pieces, n) ? 1 : 0;
        std::vector<int> sorted = pieces;
        std::sort(sorted.begin(), sorted.end());
        for (int n = 0; n < cells; ++n)
            if (sorted[n] != n)
                return false;
        return placed < cells;
    }));

    // A drag puts a piece into its own cell.
    const auto cellPoint = [&](int n) { return inOrder->Puzzle.Centre(n % columns, n / columns); };
    int from = 0;
    while (InPlace(pieces, from))
        ++from;
    const int home = pieces[from];
    std::vector<int> expected = pieces;
    std::swap(expected[from], expected[home]);
    ASSERT_TRUE(Screen->Drag(cellPoint(from), cellPoint(home)));
    ASSERT_TRUE(WaitForBoard(window, "06-piece-placed",
                             [&](const TScreenBoard& board) { return PiecesOf(board, reference) == expected; }));
    pieces = expected;

    // Ctrl with a click mirrors a piece left to right: the cell shows it mirrored, pixel for pixel.
    int flipped = 0;
    while (InPlace(pieces, flipped))
        ++flipped;
    std::vector<std::pair<bool, bool>> flips(cells, {false, false});
    flips[flipped] = {true, false};
    const auto showsGame = [&](const TScreenBoard& board, const QImage& shot) {
        for (int n = 0; n < cells; ++n) {
            const int piece = pieces[n];
            if (piece < 0 || !ShowsPiece(shot, board.Puzzle.Cell(n % columns, n / columns), inOrderShot,
                                         inOrder->Puzzle.Cell(piece % columns, piece / columns), flips[n].first,
                                         flips[n].second))
                return false;
        }
        return true;
    };
    ASSERT_TRUE(Screen->ModifiedClick(cellPoint(flipped), "ctrl"));
    ASSERT_TRUE(WaitForBoard(window, "07-flipped", [&](const TScreenBoard& board) { return showsGame(board, LastShot); }));

    // S: the save dialog; a name and Return.
    // The system's own save dialog: "Save As" on Windows; Wine's has no caption.
    ASSERT_TRUE(Screen->Key("s"));
    const auto dialog = Screen->WaitForWindow(WindowsSaveDialog, 30000);
    if (!dialog)
        Screen->Screenshot("08-no-save-dialog");
    ASSERT_TRUE(dialog) << "no save dialog; " << VisibleWindows();
    ASSERT_TRUE(WaitForPainted(*dialog)) << "the save dialog shows nothing";
    Screen->Screenshot("08-save-dialog");
    Activate(*dialog);
    // The name box holds the proposed name, selected by hand: the system's edit box has no
    // Ctrl+A. Twice: under load Wine may drop the first keys while the box takes the focus.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(Screen->Key("End"));
        ASSERT_TRUE(Screen->Key("shift+Home"));
    }
    ASSERT_TRUE(Screen->Type(GameName));
    Screen->Screenshot("08-save-name-typed");
    ASSERT_TRUE(Screen->Key("Return"));
    ASSERT_TRUE(WaitForWindowGone(*dialog, 20000)) << "the save dialog stayed open; " << VisibleWindows();
    const QString gamePath = installed + "/MosavelGames/" + GameName;
    ASSERT_TRUE(WaitFor([&] { return QFile::exists(gamePath); }, ChangeTimeoutMs))
        << "no game file; " << FilesNamed(Wine->Folder("."), "*.mvg");
    const QByteArray windowsGame = ReadBytes(gamePath);
    EXPECT_EQ(PiecesInGameFile(windowsGame, cells, columns), pieces);
    EXPECT_TRUE(windowsGame.contains(QString("FH%1=TRUE\r\n").arg(flipped).toUtf8())) << windowsGame.toStdString();
    EXPECT_TRUE(windowsGame.contains(("PictureTitle=" + PictureName + "\r\n").toUtf8())) << windowsGame.toStdString();
    ASSERT_NO_FATAL_FAILURE(CloseGame(*game, window));
    const QString windowsGamePath = windowsFolder + "\\MosavelGames\\" + GameName;
    EXPECT_TRUE(ReadBytes(installed + "/Mosavel.ini").contains(("LastGameTitle=" + windowsGamePath + "\r\n").toUtf8()));

    // The next start: Ctrl+Z loads the last game, as it was saved.
    const auto restoreAndExpect = [&](const QString& shotName, const QString& title) {
        // From the designed start: the game the last close left to resume is not resumed.
        QFile::remove(installed + "/Resume.mvg");
        auto again = Wine->Start(program, {}, pictures);
        const unsigned long restoredWindow = WaitForProgramWindow(*again, GameCaption);
        ASSERT_NE(restoredWindow, 0u);
        ASSERT_TRUE(Screen->Key("ctrl+z"));
        ASSERT_TRUE(Screen->WaitForWindowName(restoredWindow, "Mosavel - " + title))
            << Screen->WindowName(restoredWindow).toStdString();
        const auto restored = WaitForBoard(restoredWindow, shotName, [&](const TScreenBoard& board) {
            return board.Puzzle.Area == inOrder->Puzzle.Area && showsGame(board, LastShot);
        });
        ASSERT_TRUE(restored);
        ASSERT_NO_FATAL_FAILURE(CloseGame(*again, restoredWindow));
    };
    ASSERT_NO_FATAL_FAILURE(restoreAndExpect("09-restored", windowsGamePath));

    // --- A double click on the saved game while the game is closed: the game opens it. ---
    QFile::remove(installed + "/Resume.mvg");
    auto shell = Wine->OpenWithShell(windowsGamePath, pictures);
    const auto opened = Screen->WaitForWindow("Mosavel - .*", StartTimeoutMs);
    ASSERT_TRUE(opened) << "the double click opened no game; " << VisibleWindows();
    Activate(*opened);
    QString openedCaption = "Mosavel - " + windowsGamePath;
    if (!WindowsCommandLineAndHandOff)
        openedCaption.replace('\\', '/');
    ASSERT_TRUE(Screen->WaitForWindowName(*opened, openedCaption)) << Screen->WindowName(*opened).toStdString();
    ASSERT_TRUE(WaitForBoard(*opened, "10-opened-by-double-click", [&](const TScreenBoard& board) {
        return board.Puzzle.Area == inOrder->Puzzle.Area && showsGame(board, LastShot);
    }));

    // --- One move more, then the whole session killed: the next start shows the game as it was. ---
    // A piece away from the mirrored one, whose flags stay where they are.
    int misplaced = 0;
    while (InPlace(pieces, misplaced) || misplaced == flipped || pieces[misplaced] == flipped)
        ++misplaced;
    ASSERT_LT(misplaced, cells) << "no piece to move but the mirrored one";
    std::vector<int> moved = pieces;
    std::swap(moved[misplaced], moved[pieces[misplaced]]);
    ASSERT_TRUE(Screen->Drag(cellPoint(misplaced), cellPoint(pieces[misplaced])));
    // The board as the game shows it from here on; the saved one comes back for the steps after.
    const std::vector<int> saved = pieces;
    pieces = moved;
    ASSERT_TRUE(WaitForBoard(*opened, "11-one-move-more", [&](const TScreenBoard& board) { return showsGame(board, LastShot); }));
    const QString resumeFile = installed + "/Resume.mvg";
    ASSERT_TRUE(WaitFor([&] { return PiecesInGameFile(ReadBytes(resumeFile), cells, columns) == moved; }, ChangeTimeoutMs))
        << "the game in progress was not kept: " << ReadBytes(resumeFile).toStdString();
    Wine->Kill();
    ASSERT_TRUE(Screen->WaitForNoWindow("Mosavel.*", 20000)) << VisibleWindows();
    auto resumed = Wine->Start(program, {}, pictures);
    const unsigned long resumedWindow = WaitForProgramWindow(*resumed, "Mosavel.*");
    ASSERT_NE(resumedWindow, 0u);
    ASSERT_TRUE(WaitForBoard(resumedWindow, "12-resumed-after-kill", [&](const TScreenBoard& board) {
        return board.Puzzle.Area == inOrder->Puzzle.Area && showsGame(board, LastShot);
    }));

    // --- A second start with a game file, the game running. ---
    const QString handed = installed + "/MosavelGames/handed.mvg";
    const QString handedWindowsPath = windowsFolder + "\\MosavelGames\\handed.mvg";
    {
        QFile file(handed);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(SavedGameText(PictureName)), SavedGameText(PictureName).size());
    }
    const QString captionBefore = Screen->WindowName(resumedWindow);
    // "start /wait" ends when the second start has ended.
    auto second = Wine->Start("start", {"/wait", handedWindowsPath}, pictures);
    ASSERT_TRUE(second->waitForFinished(StartTimeoutMs)) << "the second start did not end";
    if (WindowsCommandLineAndHandOff) {
        // The game on screen was changed since its save: the running game asks first.
        const auto question = Screen->WaitForWindow("Query", 30000);
        ASSERT_TRUE(question) << "no save question before the handed game; " << VisibleWindows();
        Activate(*question);
        ASSERT_TRUE(Screen->Key("Escape"));
        ASSERT_TRUE(Screen->WaitForWindowName(resumedWindow, "Mosavel - " + handedWindowsPath))
            << Screen->WindowName(resumedWindow).toStdString();
        ASSERT_TRUE(WaitForBoard(resumedWindow, "13-handed-to-the-running-game", [](const TScreenBoard& board) {
            return board.Puzzle.Columns == 3 && board.Puzzle.Rows == 2;
        }));
    } else {
        EXPECT_EQ(Screen->WindowName(resumedWindow).toStdString(), captionBefore.toStdString());
        EXPECT_TRUE(WaitForBoard(resumedWindow, "13-second-start-ended", [&](const TScreenBoard& board) {
            return showsGame(board, LastShot);
        }));
    }
    // The moves made the game one to save: the question at close is cancelled.
    ASSERT_TRUE(Screen->RequestClose(resumedWindow));
    const auto closeQuestion = Screen->WaitForWindow("Query", 30000);
    ASSERT_TRUE(closeQuestion) << "no save question at close; " << VisibleWindows();
    Activate(*closeQuestion);
    ASSERT_TRUE(Screen->Key("Escape"));
    ASSERT_TRUE(resumed->waitForFinished(30000)) << "the game did not end after the close request";
    pieces = saved;

    // --- The same game file in the Linux build: loaded, saved again, the same bytes. ---
    TGameInstall linuxSide;
    ASSERT_TRUE(linuxSide.Ready()) << linuxSide.Failure().toStdString();
    ASSERT_TRUE(QDir().mkpath(linuxSide.ProgramDirectory() + "/MosavelGames"));
    const QString linuxCopy = linuxSide.GamePath("from-windows.mvg");
    ASSERT_TRUE(QFile::copy(gamePath, linuxCopy));
    // The Linux game runs in its home folder; the picture lies there under the same name.
    ASSERT_TRUE(TestPicture::Draw().save(linuxSide.HomeDirectory() + "/" + PictureName));
    ASSERT_TRUE(linuxSide.WriteOptions({"LastGameTitle=" + linuxCopy}));
    {
        TGameRun run(linuxSide, Display->Name());
        ASSERT_TRUE(run.Started());
        const auto linuxWindow = Screen->WaitForWindow(GameCaption, StartTimeoutMs);
        ASSERT_TRUE(linuxWindow) << run.Output().toStdString();
        Activate(*linuxWindow);
        ASSERT_TRUE(Screen->Key("ctrl+z"));
        ASSERT_TRUE(Screen->WaitForWindowName(*linuxWindow, "Mosavel - " + linuxCopy))
            << Screen->WindowName(*linuxWindow).toStdString() << run.Output().toStdString();
        const auto linuxBoard = WaitForBoard(*linuxWindow, "10-linux-loaded", [&](const TScreenBoard& board) {
            return board.Puzzle.Columns == columns && board.Puzzle.Rows == inOrder->Puzzle.Rows;
        });
        ASSERT_TRUE(linuxBoard);
        ASSERT_TRUE(Screen->Key("s"));
        const auto linuxDialog = Screen->WaitForWindow("Save As", 30000);
        ASSERT_TRUE(linuxDialog) << "no save dialog in the Linux build";
        Activate(*linuxDialog);
        ASSERT_TRUE(Screen->Key("ctrl+a"));
        ASSERT_TRUE(Screen->Type("from-linuxSide.mvg"));
        ASSERT_TRUE(Screen->Key("Return"));
        ASSERT_TRUE(Screen->WaitForNoWindow("Save As", 20000));
        ASSERT_TRUE(WaitFor([&] { return QFile::exists(linuxSide.GamePath("from-linuxSide.mvg")); }, ChangeTimeoutMs));
        ASSERT_TRUE(Screen->RequestClose(*linuxWindow));
        ASSERT_TRUE(run.WaitForExit(30000)) << "the Linux game did not end";
        EXPECT_EQ(run.ExitCode(), 0) << run.Output().toStdString();
    }
    const QByteArray linuxGame = ReadBytes(linuxSide.GamePath("from-linuxSide.mvg"));
    EXPECT_EQ(linuxGame.toStdString(), windowsGame.toStdString()) << "the two builds write one game differently";

    // ... and the Linux build's file shown by the Windows build.
    const QString backPath = installed + "/MosavelGames/from-linuxSide.mvg";
    ASSERT_TRUE(QFile::copy(linuxSide.GamePath("from-linuxSide.mvg"), backPath));
    const QString backWindowsPath = windowsFolder + "\\MosavelGames\\from-linuxSide.mvg";
    ASSERT_TRUE(WriteOptions(installed + "/Mosavel.ini", {"LastGameTitle=" + backWindowsPath}));
    ASSERT_NO_FATAL_FAILURE(restoreAndExpect("11-linux-file-restored", backWindowsPath));

    // --- Uninstall through the entry's command line. ---
    ASSERT_NO_FATAL_FAILURE(UninstallWith(program, uninstallCommand->second, pictures, "12"));

    // The entry, the links and the file type are gone; once the uninstaller has ended, nothing of
    // the program is left, only the player's games.
    EXPECT_FALSE(Wine->RegistryKeyExists(UninstallKey));
    EXPECT_FALSE(Wine->RegistryKeyExists(R"(HKLM\Software\Classes\.mvg)"));
    EXPECT_FALSE(Wine->RegistryKeyExists(R"(HKLM\)" + FileTypeKey));
    EXPECT_FALSE(QFile::exists(desktopLink));
    EXPECT_FALSE(QFileInfo::exists(menu));
    const QStringList games = {"MosavelGames/e2e-windows.mvg", "MosavelGames/from-linuxSide.mvg", "MosavelGames/handed.mvg"};
    QStringList left;
    EXPECT_TRUE(WaitFor([&] { return (left = FilesBelow(installed)) == games; }, 30000))
        << "left behind: " << left.join(", ").toStdString();
    EXPECT_EQ(ReadBytes(handed), SavedGameText(PictureName));
}

// A self-installed copy keeps its files in its own folder, which the uninstall deletes; the best
// results live in the player's local application data and outlive an uninstall and a reinstall.
TEST_F(WindowsPlay, best_results_outlive_an_uninstall_and_a_reinstall)
{
    const QString results = Wine->UserFolder() + "/AppData/Local/Mosavel/BestResults.ini";
    QFile::remove(results);
    const QString pictures = Wine->Folder("results-pictures");
    ASSERT_TRUE(TestPicture::Draw().save(pictures + "/" + PictureName));
    QString program, uninstallArgument, installed;

    // Installed, the game the installer starts closed, and the smallest board named in its options.
    const auto install = [&](const QString& shots) {
        unsigned long window = 0;
        ASSERT_NO_FATAL_FAILURE(InstallFromDownload("results-download", shots, window));
        const auto command = SplitCommandLine(Wine->RegistryValue(UninstallKey, "UninstallString").value_or(""));
        ASSERT_TRUE(command) << "no uninstall entry " << UninstallKey.toStdString();
        program = Wine->UnixPath(command->first);
        uninstallArgument = command->second;
        installed = QFileInfo(program).absolutePath();
        Activate(window);
        ASSERT_TRUE(Screen->RequestClose(window));
        ASSERT_TRUE(Screen->WaitForNoWindow(GameCaption, 30000)) << "the installed game did not close";
        ASSERT_TRUE(WaitFor([&] { return QFile::exists(installed + "/Mosavel.ini"); }, ChangeTimeoutMs));
        ASSERT_TRUE(WriteOptions(installed + "/Mosavel.ini", {"ColumnsCount=5", "RowsCount=5", "LightGrid=FALSE",
                                                               "PictureTitle=" + PictureName, "AllowFlip=FALSE"}));
    };

    // The picture loaded, shuffled and every piece dragged home; the record of the solved game
    // is then the games'th of its picture and board.
    const auto solve = [&](const QString& shots, int games) {
        auto game = Wine->Start(program, {}, pictures);
        const unsigned long window = WaitForProgramWindow(*game, GameCaption);
        if (window == 0)
            Screen->Screenshot(shots + "-no-game");
        ASSERT_NE(window, 0u) << VisibleWindows() << "; the game " << (game->state() == QProcess::NotRunning ? "ended" : "runs");
        ASSERT_TRUE(Screen->Key("ctrl+F5"));
        const auto inOrder = WaitForBoard(window, shots + "-picture-loaded", [](const TScreenBoard& board) {
            for (TFrameColour frame : board.PuzzleFrames)
                if (frame != TFrameColour::Yellow)
                    return false;
            return true;
        });
        ASSERT_TRUE(inOrder);
        const int columns = inOrder->Puzzle.Columns;
        const int cells = inOrder->CellCount();
        ASSERT_EQ(columns, 5);
        const std::vector<uint64_t> reference = inOrder->Signatures;
        const auto placedCount = [&](const std::vector<int>& pieces) {
            int placed = 0;
            for (int n = 0; n < cells; ++n)
                placed += InPlace(pieces, n) ? 1 : 0;
            return placed;
        };
        ASSERT_TRUE(Screen->Key("alt+a"));
        std::vector<int> pieces;
        ASSERT_TRUE(WaitForBoard(window, shots + "-randomized", [&](const TScreenBoard& board) {
            pieces = PiecesOf(board, reference);
            std::vector<int> sorted = pieces;
            std::sort(sorted.begin(), sorted.end());
            for (int n = 0; n < cells; ++n)
                if (sorted[n] != n)
                    return false;
            return placedCount(pieces) < cells;
        }));
        const auto cellPoint = [&](int n) { return inOrder->Puzzle.Centre(n % columns, n / columns); };
        // The last drag solves the board, which then shows the whole picture without frames to read.
        while (placedCount(pieces) < cells) {
            int from = 0;
            while (InPlace(pieces, from))
                ++from;
            std::vector<int> expected = pieces;
            std::swap(expected[from], expected[pieces[from]]);
            ASSERT_TRUE(Screen->Drag(cellPoint(from), cellPoint(pieces[from])));
            if (placedCount(expected) < cells) {
                ASSERT_TRUE(WaitForBoard(window, shots + "-placed-" + QString::number(placedCount(expected)),
                                         [&](const TScreenBoard& board) { return PiecesOf(board, reference) == expected; }));
            }
            pieces = expected;
        }
        const QRegularExpression record(QString("\\nGames=%1\\r?\\n").arg(games));
        ASSERT_TRUE(WaitFor([&] { return record.match(QString::fromUtf8(ReadBytes(results))).hasMatch(); },
                            ChangeTimeoutMs))
            << "no record of game " << games << " in " << results.toStdString() << ": "
            << ReadBytes(results).toStdString() << "; " << FilesNamed(Wine->UserFolder(), "BestResults.ini") << "; "
            << FilesNamed(installed, "BestResults.ini");
        Screen->Screenshot(shots + "-solved");
        // The moves made the game one to save: the question at close is cancelled.
        ASSERT_TRUE(Screen->RequestClose(window));
        const auto question = Screen->WaitForWindow("Query", 30000);
        ASSERT_TRUE(question) << "no save question at close; " << VisibleWindows();
        Activate(*question);
        ASSERT_TRUE(Screen->Key("Escape"));
        ASSERT_TRUE(game->waitForFinished(30000)) << "the game did not end after the close request";
        EXPECT_EQ(game->exitCode(), 0);
    };

    ASSERT_NO_FATAL_FAILURE(install("21"));
    ASSERT_NO_FATAL_FAILURE(solve("22", 1));
    EXPECT_FALSE(QFile::exists(installed + "/BestResults.ini")) << "the results were kept in the program's folder";
    const QByteArray kept = ReadBytes(results);

    ASSERT_NO_FATAL_FAILURE(UninstallWith(program, uninstallArgument, pictures, "23"));
    EXPECT_FALSE(QFile::exists(installed + "/Mosavel.ini")) << "the uninstall left the program's folder";
    EXPECT_EQ(ReadBytes(results).toStdString(), kept.toStdString()) << "the uninstall touched the best results";

    // The reinstalled game reads the first game's record: its next record is the second.
    ASSERT_NO_FATAL_FAILURE(install("24"));
    ASSERT_NO_FATAL_FAILURE(solve("25", 2));
}

// An account that may not install for all users installs for itself: into its own program
// folder, with the uninstall entry and the file type below its own keys, and a profile whose
// name has accented and Cyrillic letters. The uninstall then leaves nothing of the program.
TEST_F(WindowsPlay, an_account_without_rights_on_the_machine_installs_for_itself_and_uninstalls_everything)
{
    const QString refuse = qEnvironmentVariable("MOSAVEL_WINDOWS_REFUSE_MACHINE_INSTALLS");
    ASSERT_TRUE(QFile::exists(refuse)) << "MOSAVEL_WINDOWS_REFUSE_MACHINE_INSTALLS names no program: "
                                       << refuse.toStdString();
    // A session of its own for this account; the suite's comes back at the end.
    struct TSessionSwap {
        std::unique_ptr<TWineSession> Kept;
        ~TSessionSwap() { Wine = std::move(Kept); }
    } swap{std::move(Wine)};
    Wine = std::make_unique<TWineSession>(Display->ToolEnvironment(), QString::fromUtf8("José-Юрий"));
    ASSERT_TRUE(Wine->Start()) << Wine->Failure().toStdString();
    ASSERT_TRUE(Wine->UserFolder().endsWith(QString::fromUtf8("/José-Юрий"))) << Wine->UserFolder().toStdString();
    auto refusal = Wine->Start(refuse, {}, Wine->Folder("."));
    ASSERT_TRUE(refusal->waitForFinished(StartTimeoutMs));
    ASSERT_EQ(refusal->exitCode(), 0) << "the machine's uninstall key stayed open to the account";

    unsigned long window = 0;
    ASSERT_NO_FATAL_FAILURE(InstallFromDownload("per-user-download", "31", window));
    const QString userKey = R"(HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Mosavel)";
    EXPECT_FALSE(Wine->RegistryKeyExists(UninstallKey)) << "an entry for all users";
    const auto command = SplitCommandLine(Wine->RegistryValue(userKey, "UninstallString").value_or(""));
    ASSERT_TRUE(command) << "no uninstall entry " << userKey.toStdString();
    const QString program = Wine->UnixPath(command->first);
    EXPECT_EQ(program.toStdString(), (Wine->UserFolder() + "/AppData/Local/Programs/Mosavel/Mosavel.exe").toStdString());
    ASSERT_TRUE(QFile::exists(program)) << program.toStdString();
    const QString installed = QFileInfo(program).absolutePath();
    EXPECT_EQ(Wine->RegistryDefault(R"(HKCU\)" + FileTypeKey + R"(\shell\open\command)").value_or("(none)").toStdString(),
              ("\"" + command->first + "\" \"%1\"").toStdString());
    EXPECT_FALSE(Wine->RegistryKeyExists(R"(HKLM\)" + FileTypeKey)) << "a file type for all users";

    // The game the installer started, in the account's folder: closed as it came.
    Activate(window);
    ASSERT_TRUE(Screen->RequestClose(window));
    ASSERT_TRUE(Screen->WaitForNoWindow(GameCaption, 30000)) << "the installed game did not close";

    ASSERT_NO_FATAL_FAILURE(UninstallWith(program, command->second, Wine->Folder("."), "32"));
    EXPECT_FALSE(Wine->RegistryKeyExists(userKey));
    EXPECT_FALSE(Wine->RegistryKeyExists(R"(HKCU\)" + FileTypeKey));
    EXPECT_FALSE(Wine->RegistryKeyExists(R"(HKCU\Software\Classes\.mvg)"));
    QStringList left;
    EXPECT_TRUE(WaitFor([&] { return !QFileInfo::exists(installed); }, 30000))
        << "left behind: " << FilesBelow(installed).join(", ").toStdString();
}

// A game saved with its picture by the Linux build, its picture deleted on both sides, loads
// in the Windows build with the board it was saved with; saved with its picture there, it loads
// back in the Linux build, its picture section byte for byte the one the Linux build wrote.
TEST_F(WindowsPlay, a_game_carrying_its_picture_goes_from_linux_to_windows_and_back_without_the_picture_file)
{
    // --- The Linux build: a shuffled game saved with its picture (Shift+S). ---
    TGameInstall linuxSide;
    ASSERT_TRUE(linuxSide.Ready()) << linuxSide.Failure().toStdString();
    ASSERT_TRUE(QDir().mkpath(linuxSide.ProgramDirectory() + "/MosavelGames"));
    const QString linuxPicture = linuxSide.PicturePath(PictureName);
    ASSERT_TRUE(TestPicture::Draw().save(linuxPicture));
    ASSERT_TRUE(linuxSide.WriteOptions({"ColumnsCount=5", "RowsCount=5", "PictureTitle=" + linuxPicture}));
    const QString linuxGame = linuxSide.GamePath("linux-carried.mvg");
    std::vector<uint64_t> linuxReference;
    std::vector<int> played;
    QRect linuxArea;
    const auto linuxInOrder = [](const TScreenBoard& board) {
        for (TFrameColour frame : board.PuzzleFrames)
            if (frame != TFrameColour::Yellow)
                return false;
        return true;
    };
    {
        TGameRun run(linuxSide, Display->Name());
        ASSERT_TRUE(run.Started());
        const auto window = Screen->WaitForWindow(GameCaption, StartTimeoutMs);
        ASSERT_TRUE(window) << run.Output().toStdString();
        Activate(*window);
        ASSERT_TRUE(Screen->Key("ctrl+F5"));
        const auto inOrder = WaitForBoard(*window, "31-linux-picture", linuxInOrder);
        ASSERT_TRUE(inOrder);
        linuxReference = inOrder->Signatures;
        linuxArea = inOrder->Puzzle.Area;
        ASSERT_TRUE(Screen->Key("alt+a"));
        ASSERT_TRUE(WaitForBoard(*window, "32-linux-shuffled", [&](const TScreenBoard& board) {
            played = PiecesOf(board, linuxReference);
            for (int n = 0; n < int(played.size()); ++n)
                if (!InPlace(played, n))
                    return true;
            return false;
        }));
        ASSERT_TRUE(Screen->Key("shift+s"));
        const auto dialog = Screen->WaitForWindow("Save As", 30000);
        ASSERT_TRUE(dialog) << "no save dialog in the Linux build";
        Activate(*dialog);
        ASSERT_TRUE(Screen->Key("ctrl+a"));
        ASSERT_TRUE(Screen->Type("linux-carried.mvg"));
        ASSERT_TRUE(Screen->Key("Return"));
        ASSERT_TRUE(Screen->WaitForNoWindow("Save As", 20000));
        ASSERT_TRUE(WaitFor([&] { return ReadBytes(linuxGame).contains("[MosavelPicture]"); }, ChangeTimeoutMs));
        ASSERT_TRUE(Screen->RequestClose(*window));
        ASSERT_TRUE(run.WaitForExit(30000)) << "the Linux game did not end";
    }
    ASSERT_TRUE(QFile::remove(linuxPicture));
    const QByteArray linuxBytes = ReadBytes(linuxGame);
    const QByteArray linuxSection = linuxBytes.mid(linuxBytes.indexOf("[MosavelPicture]"));
    const int cells = int(played.size());
    const int columns = 5;
    ASSERT_EQ(PiecesInGameFile(linuxBytes, cells, columns), played);

    // --- The Windows build, unpacked from the download and run as the game itself. ---
    const QString zip = qEnvironmentVariable("MOSAVEL_WINDOWS_DIST_ZIP");
    ASSERT_TRUE(QFile::exists(zip)) << "MOSAVEL_WINDOWS_DIST_ZIP names no zip: " << zip.toStdString();
    const QString unpacked = Wine->Folder("carried");
    ASSERT_TRUE(RunTool(FindProgram("unzip"), {"-q", "-o", zip, "-d", unpacked}, Display->ToolEnvironment(), 60000).Ok());
    const QString folder = unpacked + "/Mosavel";
    const QString program = folder + "/Mosavel.exe";
    ASSERT_TRUE(QFile::copy(folder + "/Install.exe", program));
    ASSERT_TRUE(QDir().mkpath(folder + "/MosavelGames"));
    const QString pictures = Wine->Folder("carried-pictures");
    ASSERT_TRUE(TestPicture::Draw().save(pictures + "/" + PictureName));
    ASSERT_TRUE(WriteOptions(folder + "/Mosavel.ini", {"ColumnsCount=5", "RowsCount=5", "PictureTitle=" + PictureName}));
    // The board in order first, for what each piece looks like on this screen.
    std::vector<uint64_t> reference;
    {
        auto game = Wine->Start(program, {}, pictures);
        const unsigned long window = WaitForProgramWindow(*game, GameCaption);
        ASSERT_NE(window, 0u);
        ASSERT_TRUE(Screen->Key("ctrl+F5"));
        const auto inOrder = WaitForBoard(window, "33-windows-picture", linuxInOrder);
        ASSERT_TRUE(inOrder);
        ASSERT_EQ(inOrder->Puzzle.Columns, columns);
        reference = inOrder->Signatures;
        ASSERT_NO_FATAL_FAILURE(CloseGame(*game, window));
    }
    ASSERT_TRUE(QFile::remove(pictures + "/" + PictureName));

    const QString fromLinux = folder + "/MosavelGames/from-linux.mvg";
    ASSERT_TRUE(QFile::copy(linuxGame, fromLinux));
    const QString fromLinuxWindowsPath = Wine->WindowsPath(fromLinux);
    ASSERT_TRUE(WriteOptions(folder + "/Mosavel.ini", {"LastGameTitle=" + fromLinuxWindowsPath}));
    QFile::remove(folder + "/Resume.mvg");
    {
        auto game = Wine->Start(program, {}, pictures);
        const unsigned long window = WaitForProgramWindow(*game, GameCaption);
        ASSERT_NE(window, 0u);
        ASSERT_TRUE(Screen->Key("ctrl+z"));
        ASSERT_TRUE(Screen->WaitForWindowName(window, "Mosavel - " + fromLinuxWindowsPath))
            << Screen->WindowName(window).toStdString() << "; " << VisibleWindows();
        ASSERT_TRUE(WaitForBoard(window, "34-windows-loaded-the-linux-game", [&](const TScreenBoard& board) {
            return PiecesOf(board, reference) == played;
        })) << "the Windows build shows another board";

        // Saved with its picture in the Windows build.
        ASSERT_TRUE(Screen->Key("shift+s"));
        const auto dialog = Screen->WaitForWindow(WindowsSaveDialog, 30000);
        ASSERT_TRUE(dialog) << "no save dialog; " << VisibleWindows();
        ASSERT_TRUE(WaitForPainted(*dialog)) << "the save dialog shows nothing";
        Activate(*dialog);
        for (int round = 0; round < 2; ++round) {
            ASSERT_TRUE(Screen->Key("End"));
            ASSERT_TRUE(Screen->Key("shift+Home"));
        }
        ASSERT_TRUE(Screen->Type("from-windows.mvg"));
        ASSERT_TRUE(Screen->Key("Return"));
        ASSERT_TRUE(WaitForWindowGone(*dialog, 20000)) << "the save dialog stayed open; " << VisibleWindows();
        ASSERT_TRUE(WaitFor([&] { return ReadBytes(folder + "/MosavelGames/from-windows.mvg").contains("[MosavelPicture]"); },
                            ChangeTimeoutMs))
            << FilesNamed(Wine->Folder("."), "*.mvg");
        ASSERT_NO_FATAL_FAILURE(CloseGame(*game, window));
    }
    const QByteArray windowsBytes = ReadBytes(folder + "/MosavelGames/from-windows.mvg");
    EXPECT_EQ(windowsBytes.mid(windowsBytes.indexOf("[MosavelPicture]")).toStdString(), linuxSection.toStdString())
        << "the two builds carry the picture differently";
    EXPECT_EQ(PiecesInGameFile(windowsBytes, cells, columns), played);

    // --- Back in the Linux build, the picture still gone. ---
    const QString back = linuxSide.GamePath("from-windows.mvg");
    ASSERT_TRUE(QFile::copy(folder + "/MosavelGames/from-windows.mvg", back));
    ASSERT_TRUE(linuxSide.WriteOptions({"LastGameTitle=" + back}));
    QFile::remove(linuxSide.ProgramDirectory() + "/Resume.mvg");
    TGameRun run(linuxSide, Display->Name());
    ASSERT_TRUE(run.Started());
    const auto window = Screen->WaitForWindow(GameCaption, StartTimeoutMs);
    ASSERT_TRUE(window) << run.Output().toStdString();
    Activate(*window);
    ASSERT_TRUE(Screen->Key("ctrl+z"));
    ASSERT_TRUE(Screen->WaitForWindowName(*window, "Mosavel - " + back)) << Screen->WindowName(*window).toStdString();
    ASSERT_TRUE(WaitForBoard(*window, "35-linux-loaded-the-windows-game", [&](const TScreenBoard& board) {
        return board.Puzzle.Area == linuxArea && PiecesOf(board, linuxReference) == played;
    }));
    ASSERT_TRUE(Screen->RequestClose(*window));
    ASSERT_TRUE(run.WaitForExit(30000)) << "the Linux game did not end";
}
