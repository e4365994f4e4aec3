// The window as it opens, its menu, its commands and the texts it shows.
#include "GameWindowFixture.h"

#include "core/error/Err.h"
#include "core/math/Random.h"
#include "ui/game/GameTexts.h"
#include "ui/game/PointerState.h"
#include "ui/help/HelpWindow.h"

#include <QAction>
#include <QKeyEvent>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include <functional>
#include <utility>

using namespace GameWindowTest;

namespace {
// Searches all descendants and needs both the object name and the type T to match. It gives null
// otherwise, so callers assert the result before using it.
template <class T>
T* Child(QObject* parent, const char* name)
{
    return parent->findChild<T*>(name);
}

// The next control that the Tab key reaches.
QWidget* NextTabStop(QWidget* widget)
{
    // The focus chain is a ring, so the walk ends at the starting widget when no other one takes
    // Tab. The mask tests the Tab bit alone: a widget with StrongFocus has it, one with ClickFocus
    // does not.
    QWidget* next = widget->nextInFocusChain();
    while (next != widget && !(next->focusPolicy() & Qt::TabFocus))
        next = next->nextInFocusChain();
    return next;
}

// Shows the window on the offscreen platform and makes it the active one, so that its
// shortcuts act.
void ShowActive(QWidget* window)
{
    // Activation arrives through the event loop, so the helper waits for it; a shortcut key sent
    // earlier could find no active window. A failed assertion here leaves only this helper, not
    // the test that called it.
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
}

// Puts a stand-in for the desktop opener first on PATH that records what it was asked to
// open, one line per call. A held one then waits (at most 30 s) for the release file before it
// ends, with the exit status given.
class OpenerStandIn {
public:
    // The old PATH is kept in a member before the environment is changed, so that the destructor
    // can put it back.
    explicit OpenerStandIn(const QString& folder, bool held = false, int status = 0)
        : log(folder + "/opened.txt"), release(folder + "/release"), path(qgetenv("PATH"))
    {
        const QString script = folder + "/xdg-open";
        QFile file(script);
        file.open(QIODevice::WriteOnly);
        // The limit comes from 600 turns of 0.05 s, which is 30 s. Without a hold the text is
        // empty and the script goes straight to its exit line.
        const QString wait = held ? QString("i=0\nwhile [ ! -e '%1' ] && [ $i -lt 600 ]; do sleep 0.05; i=$((i+1)); done\n")
                                        .arg(release)
                                  : QString();
        // The two-argument arg() fills %1 and %2 in one pass, so nothing inside the inserted texts
        // is taken for a marker; the status then fills %3. The script appends all its arguments as
        // a single line, so the number of lines in the log is the number of calls.
        file.write(QString("#!/bin/sh\nprintf '%s\\n' \"$*\" >> '%1'\n%2exit %3\n").arg(log, wait).arg(status).toUtf8());
        file.close();
        // The script is closed first, so that it is complete on disk, and it needs the execute
        // permission to be started by name.
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("PATH", (folder + ":").toUtf8() + path);
    }
    ~OpenerStandIn()
    {
        // Releasing comes first so that a script still waiting ends soon instead of running out
        // its time limit after the test.
        Release();
        qputenv("PATH", path);
    }
    void Release() const
    {
        // The file's existence is the whole signal; nothing is written to it. The waiting script
        // sees it at its next check, at most about 0.05 s later.
        QFile file(release);
        file.open(QIODevice::WriteOnly);
    }

    QStringList Opened() const
    {
        // The log does not exist until the opener has been called, so a file that cannot be opened
        // reads as no calls. Skipping empty parts drops the piece after the last newline.
        QFile file(log);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    }

private:
    QString log;
    QString release;
    QByteArray path;
};
}  // namespace

TEST_F(GameWindow, controls_have_their_names_parents_places_and_captions)
{
    // The fixture's own form has already been arranged in a work area of 1024 by 768, so the
    // designed coordinates are checked on a second form.
    TMosavelForm fresh;  // before any layout
    const struct {
        const char* name;
        const char* parent;
        QRect bounds;
        const char* caption;
    } controls[] = {
        {"MainPanel", "ClientArea", {5, 5, 320, 175}, nullptr},
        {"ColumnsCountComboBox", "MainPanel", {55, 30, 50, 21}, nullptr},
        {"RowsCountComboBox", "MainPanel", {55, 55, 50, 21}, nullptr},
        {"AllowFlipCheckBox", "MainPanel", {130, 30, 120, 17}, "Allow &flipping pieces"},
        {"LightGridCheckBox", "MainPanel", {130, 55, 70, 17}, "Light &grid"},
        {"OriginalPictureGroupBox", "ClientArea", {5, 185, 320, 330}, "Original picture"},
        {"PuzzlePictureGroupBox", "ClientArea", {330, 0, 425, 515}, "Puzzle picture"},
        {"OriginalPictureImage", "OriginalPictureGroupBox", {5, 20, 310, 305}, nullptr},
        {"PuzzlePictureImage", "PuzzlePictureGroupBox", {5, 20, 415, 490}, nullptr},
        {"BackupPictureImage", "PuzzlePictureGroupBox", {100, 10, 30, 30}, nullptr},
    };
    for (const auto& c : controls) {
        QWidget* control = Child<QWidget>(&fresh, c.name);
        ASSERT_NE(control, nullptr) << c.name;
        EXPECT_EQ(control->parentWidget()->objectName(), c.parent) << c.name;
        // The box's right edge is moved back by the extra width before comparing. If the flip box
        // grew from 120 to 140 pixels, adding 120 - 140 = -20 gives 120 again, so its position and
        // height are still checked exactly.
        if (qobject_cast<QCheckBox*>(control)) {
            // A wider stand-in for Tahoma widens the box to its caption, never narrows it.
            EXPECT_EQ(control->geometry().adjusted(0, 0, c.bounds.width() - control->width(), 0), c.bounds) << c.name;
            EXPECT_GE(control->width(), c.bounds.width()) << c.name;
            EXPECT_GE(control->width(), control->sizeHint().width()) << c.name;
        } else {
            EXPECT_EQ(control->geometry(), c.bounds) << c.name;
        }
        if (c.caption) {
            if (auto* box = qobject_cast<QGroupBox*>(control))
                EXPECT_EQ(box->title(), c.caption);
            else
                EXPECT_EQ(qobject_cast<QCheckBox*>(control)->text(), c.caption);
        }
    }
    const struct {
        const char* name;
        QPoint at;
        const char* text;
    } labels[] = {
        {"TipsLabel", {10, 10}, StartTip}, {"ColumnsCountLabel", {10, 35}, "Columns"},
        {"RowsCountLabel", {10, 60}, "Rows"}, {"PositionLabel", {10, 90}, ""},
        {"MovesCountLabel", {10, 110}, ""}, {"WrongMovesLabel", {10, 130}, ""},
        {"RemainingCountLabel", {10, 150}, ""},
    };
    for (const auto& l : labels) {
        auto* label = Child<QLabel>(&fresh, l.name);
        ASSERT_NE(label, nullptr) << l.name;
        EXPECT_EQ(label->parentWidget(), fresh.MainPanel) << l.name;
        EXPECT_EQ(label->pos(), l.at) << l.name;
        EXPECT_EQ(label->text(), l.text) << l.name;
    }
    for (const char* image : {"OriginalPictureImage", "PuzzlePictureImage", "BackupPictureImage"})
        EXPECT_TRUE(Child<QWidget>(&fresh, image)->isHidden()) << image;
    EXPECT_EQ(fresh.windowTitle(), "Mosavel game");
    EXPECT_EQ(fresh.font().family(), "Tahoma");
    EXPECT_EQ(fresh.font().pixelSize(), 11);
    EXPECT_EQ(fresh.MainMenu->isNativeMenuBar(), false);

    // The panel's controls in tab order: the two counts, then the two check boxes.
    EXPECT_EQ(NextTabStop(fresh.ColumnsCountComboBox), fresh.RowsCountComboBox);
    EXPECT_EQ(NextTabStop(fresh.RowsCountComboBox), fresh.AllowFlipCheckBox);
    EXPECT_EQ(NextTabStop(fresh.AllowFlipCheckBox), fresh.LightGridCheckBox);
}

TEST_F(GameWindow, count_boxes_are_drop_down_lists_of_5_to_30_showing_7)
{
    for (QComboBox* box : {form->ColumnsCountComboBox, form->RowsCountComboBox}) {
        EXPECT_FALSE(box->isEditable());
        ASSERT_EQ(box->count(), 26);
        // Entry i shows i + 5, so index 0 is 5, index 2 is the chosen 7 and index 25 is 30.
        for (int i = 0; i < 26; ++i)
            EXPECT_EQ(box->itemText(i), QString::number(i + 5));
        EXPECT_EQ(box->currentText(), "7");
        EXPECT_EQ(box->maxVisibleItems(), 20);
    }
    // The game has to hold the same counts as the boxes from the start, before the user has
    // touched either box.
    EXPECT_EQ(form->Game.Board().ColumnsCount, 7);
    EXPECT_EQ(form->Game.Board().RowsCount, 7);
    EXPECT_FALSE(form->AllowFlipCheckBox->isChecked());
    EXPECT_FALSE(form->LightGridCheckBox->isChecked());
}

TEST_F(GameWindow, menu_items_have_their_captions_places_and_shortcuts)
{
    const struct {
        const char* name;
        const char* caption;
        const char* place;  // the menu it is in, or "" for the bar
        QKeySequence shortcut;
    } items[] = {
        {"LoadPictureMenu", "Load picture", "&Work", QKeySequence(Qt::Key_F5)},
        {"ReloadCurrentPictureMenu", "Reload current picture", "&Work", QKeySequence(Qt::CTRL | Qt::Key_F5)},
        {"OpenPictureMenu", "Open picture", "&Work", QKeySequence(Qt::Key_R)},
        {"LoadLastGameMenu", "Load last game", "&Work", QKeySequence(Qt::CTRL | Qt::Key_Z)},
        {"LoadGameMenu", "Load game", "&Work", QKeySequence(Qt::Key_L)},
        {"SaveGameMenu", "Save game", "&Work", QKeySequence(Qt::Key_S)},
        {"HideMeu", "Hide", "&Work", QKeySequence(Qt::Key_Space)},
        {"UndoMenu", "Undo", "&Work", QKeySequence(Qt::Key_Backspace)},
        {"RedoMenu", "Redo", "&Work", QKeySequence(Qt::SHIFT | Qt::Key_Backspace)},
        {"BestResultsAction", "Best results", "&Work", QKeySequence(Qt::Key_B)},
        {"SaveGameWithPictureMenu", "Save game with picture", "&Work", QKeySequence(Qt::SHIFT | Qt::Key_S)},
        {"RandomizeMenu", "R&andomize", "", {}},
        {"GameWallpapersMenu", "Game wallpapers", "Down&load pictures", {}},
        {"HelpMenu", "&Help", "", {}},
    };
    for (const auto& item : items) {
        auto* action = Child<QAction>(form.get(), item.name);
        ASSERT_NE(action, nullptr) << item.name;
        EXPECT_EQ(action->text(), item.caption) << item.name;
        EXPECT_EQ(action->shortcut(), item.shortcut) << item.name;
        // An action knows the widgets it was added to. Requiring exactly one before taking the
        // first shows that the item sits in no second menu, and keeps first() off an empty list.
        if (*item.place) {
            ASSERT_EQ(action->associatedObjects().size(), 1) << item.name;
            EXPECT_EQ(qobject_cast<QMenu*>(action->associatedObjects().first())->title(), item.place) << item.name;
        } else {
            EXPECT_TRUE(form->MainMenu->actions().contains(action)) << item.name;
        }
    }
    // The bar in order, and the separators of "&Work" where they belong.
    QStringList bar;
    // The table only proves that each item is in its menu. Order and separators need these full
    // lists, so inserting or moving a menu item means changing the list as well as the table.
    for (QAction* action : form->MainMenu->actions())
        bar << action->text();
    EXPECT_EQ(bar, QStringList({"&Work", "R&andomize", "Down&load pictures", "&Help"}));
    QStringList work;
    for (QAction* action : form->WorkMenu->actions())
        work << (action->isSeparator() ? "-" : action->text());
    EXPECT_EQ(work, QStringList({"Load picture", "Reload current picture", "Open picture", "-", "Load last game",
                                 "Load game", "Save game", "-", "Hide", "-", "Undo", "Redo", "-",
                                 "Best results", "-", "Save game with picture"}));
    // shortcut() in the table check gives only the first key of an action, so Redo's second key,
    // Ctrl+Y, is checked through the whole list.
    EXPECT_EQ(form->RedoMenu->shortcuts(),
              QList<QKeySequence>({QKeySequence(Qt::SHIFT | Qt::Key_Backspace), QKeySequence(Qt::CTRL | Qt::Key_Y)}));
}

TEST_F(GameWindow, dialogs_open_in_the_pictures_and_games_folders_with_their_filters)
{
    EXPECT_FALSE(form->GetPictureExtensions().empty());
    // The expected filter is put together from the form's own patterns, because the set of picture
    // formats depends on the decoders installed.
    EXPECT_EQ(form->LoadPictureDialog->Filter, "Picture (" + form->PictureExtensions + ")|" + form->PictureExtensions);
    EXPECT_EQ(form->LoadGameDialog->Filter, "Mosavel game (*.mvg)|*.mvg");
    EXPECT_EQ(form->SaveGameDialog->Filter, form->LoadGameDialog->Filter);
    EXPECT_EQ(form->LoadGameDialog->FileName, GetGamesFolder() + "*.mvg");
    EXPECT_EQ(form->SaveGameDialog->FileName, GetGamesFolder() + "*.mvg");
    EXPECT_EQ(form->LastGameTitle, GetGamesFolder() + "*.mvg");
    EXPECT_EQ(form->PictureTitle, QDir::homePath().toStdString() + "/Pictures/*");

    // Filters are stored as caption and patterns separated by a bar. The conversion turns
    // semicolons into spaces, keeps the case of a pattern and lets the trailing semicolon leave no
    // empty pattern behind; two pairs give two filters.
    EXPECT_EQ(QtFiltersFromPairs("Picture (*.bmp;*.PNG;*.jpg;)|*.bmp;*.PNG;*.jpg;"),
              QStringList{"Picture (*.bmp *.PNG *.jpg)"});
    EXPECT_EQ(QtFiltersFromPairs("Mosavel game (*.mvg)|*.mvg|All (*)|*"),
              QStringList({"Mosavel game (*.mvg)", "All (*)"}));
}

TEST_F(GameWindow, load_picture_opens_its_dialog_with_the_current_picture_and_loads_the_choice)
{
    const std::string picture = WritePicture("Lake.png", GradientPicture(320, 240));
    QString shownFolder;
    QStringList shownFilters;
    // The fixture's timer calls this while the dialog is open, so what the dialog shows is copied
    // into locals that are checked after it has closed.
    answerFileDialog = [&](QFileDialog* dialog) {
        shownFolder = dialog->directory().absolutePath();
        shownFilters = dialog->nameFilters();
        dialog->selectFile(QString::fromStdString(picture));
        // QFileDialog's accept() is protected, so it is called by name through the meta-object.
        // The file has to be selected first, since accepting takes the current selection.
        QMetaObject::invokeMethod(dialog, "accept");
    };
    // A pattern in place of a file name sends the dialog to this folder with no picture chosen
    // yet.
    form->PictureTitle = folder.path().toStdString() + "/*";
    form->LoadPictureMenuClick();
    WaitForLoads(*form);
    // The picture is read in the background; the window takes it once it is whole.
    QDeadlineTimer deadline(30000);
    while (form->LoadingPicture() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_FALSE(form->LoadingPicture());
    EXPECT_EQ(fileDialogsShown, 1);
    EXPECT_EQ(shownFolder, folder.path());
    // The decoders' patterns are worked out at the first need, before the dialog shows them.
    ASSERT_EQ(shownFilters.size(), 1);
    EXPECT_TRUE(shownFilters[0].startsWith("Picture (") && shownFilters[0].contains("*.png")) << shownFilters[0].toStdString();
    EXPECT_EQ(form->PictureTitle, picture);
    EXPECT_EQ(form->windowTitle(), "Mosavel");
    EXPECT_EQ(form->TipsLabel->text(), RandomizeTip);
    EXPECT_FALSE(form->PuzzlePictureImage->isHidden());
    // The game dialogs stay in their folder and offer a game named after the picture.
    EXPECT_EQ(form->LoadGameDialog->FileName, GetGamesFolder() + "Lake.mvg");
    EXPECT_EQ(form->SaveGameDialog->FileName, GetGamesFolder() + "Lake.mvg");
    EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(GameWindow, texts_follow_the_game_from_start_to_solved)
{
    EXPECT_EQ(form->TipsLabel->text(), "Press [F5] to load a picture. Press [L] to load a game.");
    LoadGradient();
    EXPECT_EQ(form->TipsLabel->text(), "Press [Alt + A] to randomize the picture.");
    EXPECT_EQ(form->MovesCountLabel->text(), "");
    EXPECT_EQ(form->WrongMovesLabel->text(), "");
    // A fixed seed makes the shuffle the same on each run, so a failure can be repeated.
    SeedRandom(99);
    form->RandomizeMenuClick();
    EXPECT_EQ(form->TipsLabel->text(), "Drag a piece of the puzzle on another piece, to swap them.");
    EXPECT_EQ(form->MovesCountLabel->text(), "You have made 0 moves.");
    EXPECT_EQ(form->WrongMovesLabel->text(), "You have made 0 wrong moves.");
    EXPECT_EQ(form->RemainingCountLabel->text(),
              QString("There are %1 pieces remaining to be placed correctly.").arg(form->Game.Board().GetRemainingCount()));
    EXPECT_TRUE(form->Game.Board().Modified);

    // Solve it move by move: each drop sends the dragged piece home.
    int moves = 0;
    // The condition first looks for misplaced cells and then tests c1, which is -1 once the puzzle
    // is solved. Each turn puts at least one piece home, so the loop ends, and the count of turns
    // is the number the moves label must show.
    for (int c1, r1, c2, r2; FindOutOfPlace(c1, r1, c2, r2), c1 >= 0; ++moves) {
        // The cell is copied before the drop changes the map, since its piece column and row name
        // the target of the drag.
        const TMapCell piece = form->Game.Board().Map[c1][r1];
        PressOnBoard(c1, r1);
        DropOnBoard(piece.PieceColumn, piece.PieceRow);
    }
    EXPECT_EQ(form->RemainingCountLabel->text(), "The puzzle is solved.");
    EXPECT_EQ(form->MovesCountLabel->text(), QString("You have made %1 moves.").arg(moves));
    EXPECT_EQ(form->WrongMovesLabel->text(), "You have made 0 wrong moves.");
    EXPECT_EQ(form->TipsLabel->text(), "Press [F5] to load a picture. Press [L] to load a game.");
}

TEST_F(GameWindow, caption_reads_mosavel_after_a_picture_and_names_a_game)
{
    EXPECT_EQ(form->windowTitle(), "Mosavel game");
    LoadGradient();
    EXPECT_EQ(form->windowTitle(), "Mosavel");
    // SetTitle is given only a path here and no game is loaded: the caption is made from the text
    // alone.
    form->SetTitle("/home/player/MosavelGames/Lake.mvg");
    EXPECT_EQ(form->windowTitle(), "Mosavel - /home/player/MosavelGames/Lake.mvg");
}

TEST_F(GameWindow, picture_failures_are_reported_as_failed_to_load_game)
{
    // The three files fail at different depths: one does not exist, one has a picture's name but
    // plain text inside, and one holds just the eight-byte PNG signature with no image after it.
    const struct {
        const char* name;
        std::string file;
        const char* context;  // a part of the context text
    } cases[] = {
        {"missing", folder.path().toStdString() + "/Missing.png", "There is no such file."},
        {"not a picture", WriteFile("Notes.png", "these are notes, not a picture"), "TMosavelForm::LoadGameFromPicture"},
        {"truncated", WriteFile("Cut.png", QByteArray("\x89PNG\r\n\x1a\n", 8)), "TMosavelForm::LoadGameFromPicture"},
    };
    for (const auto& c : cases) {
        dialogs.errors.clear();
        // Nothing waits for a background load here: the failure has to be reported before the call
        // returns.
        form->LoadGameFromPicture(c.file);
        ASSERT_EQ(dialogs.errors.size(), 1u) << c.name;
        EXPECT_EQ(dialogs.errors[0].description, "Failed to load game.") << c.name;
        EXPECT_NE(dialogs.errors[0].contextText.find(c.context), std::string::npos)
            << c.name << ": " << dialogs.errors[0].contextText;
        // The error state must be clear once the failure has been shown, so that the next case
        // starts with none pending.
        EXPECT_FALSE(Err.Flag);
    }
    // After a failure the next picture still loads.
    dialogs.errors.clear();
    LoadGradient();
    EXPECT_FALSE(form->PuzzlePictureImage->isHidden());
}

TEST_F(GameWindow, a_file_that_is_not_a_picture_by_its_name_is_passed_over)
{
    // The suffix alone decides here. Unlike a broken picture, a file with another kind of name
    // gives no error and no question, and the window stays as it was.
    const std::string game = WriteFile("Lake.mvg", "[MosavelGame]\r\n");
    form->LoadGameFromPicture(game);
    EXPECT_TRUE(dialogs.errors.empty());
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_EQ(form->windowTitle(), "Mosavel game");
    EXPECT_TRUE(form->PuzzlePictureImage->isHidden());
}

TEST_F(GameWindow, a_modified_game_is_offered_for_saving_before_a_new_picture)
{
    LoadGradient();
    SeedRandom(5);
    form->RandomizeMenuClick();
    // Cancel declines the saving, not the new picture: the question is shown once, no file dialog
    // opens and the gradient still loads.
    dialogs.answers = {MessageBoxResult::Cancel};
    LoadGradient();
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].text, "The game has been modified. Save it?");
    EXPECT_EQ(dialogs.boxes[0].caption, "Query");
    EXPECT_EQ(fileDialogsShown, 0);

    // OK opens the save dialog (cancelled here); the load goes on either way.
    SeedRandom(6);
    // The picture just loaded is an unmodified game, so it is shuffled again; without that the
    // next load would ask nothing. The list of boxes is not cleared, which is why the count below
    // goes from 1 to 2.
    form->RandomizeMenuClick();
    dialogs.answers = {MessageBoxResult::Ok};
    LoadGradient();
    EXPECT_EQ(dialogs.boxes.size(), 2u);
    EXPECT_EQ(fileDialogsShown, 1);
    // The save dialog was cancelled, yet the flag is clear, because it now belongs to the newly
    // loaded game.
    EXPECT_FALSE(form->Game.Board().Modified);
}

TEST_F(GameWindow, closing_asks_only_about_a_modified_game_and_always_closes)
{
    ShowActive(form.get());
    EXPECT_TRUE(form->close());
    EXPECT_TRUE(dialogs.boxes.empty());

    // Closing has hidden the window, so it is shown again for the second half. The form object
    // itself outlives the close.
    form->show();
    LoadGradient();
    SeedRandom(8);
    form->RandomizeMenuClick();
    dialogs.answers = {MessageBoxResult::Cancel};
    // Cancel means closing without saving, so close() still returns true although the question was
    // asked.
    EXPECT_TRUE(form->close());
    EXPECT_EQ(dialogs.boxes.size(), 1u);
}

TEST_F(GameWindow, randomize_and_the_check_boxes_do_nothing_without_a_picture)
{
    form->RandomizeMenuClick();
    // click() toggles the box and runs its handler as a user's click would, so this reaches the
    // code that would redraw the board when there is no board yet.
    form->LightGridCheckBox->click();
    EXPECT_EQ(form->TipsLabel->text(), StartTip);
    EXPECT_FALSE(form->Game.Board().Modified);
    EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(GameWindow, open_picture_hands_the_desktop_only_an_existing_picture)
{
    OpenerStandIn opener(folder.path());
    // The folder's row uses a comma expression: mkdir runs while the table is being built, and
    // only the path after the comma becomes the title. All the files and folders therefore exist
    // before the first case runs.
    const struct {
        const char* name;
        std::string title;
        bool opened;
    } cases[] = {
        {"the starting pattern", QDir::homePath().toStdString() + "/Pictures/*", false},
        {"a missing picture", folder.path().toStdString() + "/Gone.png", false},
        {"a program", WriteFile("run.sh", "#!/bin/sh\n"), false},
        {"a folder named like a picture", (QDir(folder.path()).mkdir("Folder.png"), folder.path().toStdString() + "/Folder.png"), false},
        {"a picture", WritePicture("Lake.png", GradientPicture(40, 30)), true},
    };
    // The picture that does open comes last. The opener's log is not emptied between cases, so an
    // earlier success would make the later checks for an empty log fail.
    for (const auto& c : cases) {
        dialogs.errors.clear();
        form->PictureTitle = c.title;
        form->OpenPictureMenuClick();
        if (c.opened) {
            EXPECT_TRUE(dialogs.errors.empty()) << c.name;
            // The opener is a process of its own and may write its line after the command has
            // returned, so the test waits up to 10 s for it. A refused title is reported within
            // the call and needs no wait.
            EXPECT_TRUE(QTest::qWaitFor([&] { return !opener.Opened().isEmpty(); }, 10000)) << c.name;
            EXPECT_EQ(opener.Opened(), QStringList{QString::fromStdString(c.title)}) << c.name;
        } else {
            ASSERT_EQ(dialogs.errors.size(), 1u) << c.name;
            EXPECT_EQ(dialogs.errors[0].description, "Failed to load file.") << c.name;
            EXPECT_NE(dialogs.errors[0].contextText.find("Failed to run file."), std::string::npos) << c.name;
            EXPECT_TRUE(opener.Opened().isEmpty()) << c.name;
        }
    }
}

namespace {
// Counts the paints and key presses a widget answers, and calls back once it has seen both.
class TAnswerWatch : public QObject {
public:
    std::function<void()> onBoth;
    int paints = 0;
    int keys = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        else if (event->type() == QEvent::KeyPress)
            ++keys;
        // The callback is taken out of the member before it is called, so it runs once, and events
        // that arrive during or after the call cannot start it again.
        if (paints > 0 && keys > 0 && onBoth) {
            std::exchange(onBoth, nullptr)();
        }
        // The base filter returns false, so each event goes on to the window. The watch counts
        // events without taking them away.
        return QObject::eventFilter(watched, event);
    }
};
}  // namespace

TEST_F(GameWindow, the_window_paints_and_takes_keys_while_the_opener_runs_and_hears_of_its_failure_later)
{
    // The opener runs until the window has answered a paint and a key (a window that waited for
    // the opener could answer neither), then fails: its failure is the command's report.
    OpenerStandIn opener(folder.path(), true, 4);
    form->PictureTitle = WritePicture("Lake.png", GradientPicture(40, 30));
    ShowActive(form.get());
    TAnswerWatch watch;
    watch.onBoth = [&] { opener.Release(); };
    form->installEventFilter(&watch);
    // Events left over from showing the window are handled first, and then the counts are set back
    // to 0, so that only paints and keys after the command count. No key has been sent yet, so the
    // callback is still waiting.
    QTest::qWait(0);
    watch.paints = 0;
    watch.keys = 0;

    form->OpenPictureMenuClick();
    // The command has returned while the opener is still held, so its failure cannot be known yet.
    EXPECT_TRUE(dialogs.errors.empty());
    // update() only schedules a paint and postEvent() only queues the key, so both wait for the
    // event loop that runs below. A posted event must come from the heap, because Qt deletes it
    // after delivery. Shift alone matches none of the menu shortcuts.
    form->update();
    QCoreApplication::postEvent(form.get(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier));
    // The limit of 20 s is shorter than the 30 s the script holds out by itself. A failure heard
    // in time therefore means that the callback released the opener, which takes both a paint and
    // a key.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogs.errors.empty(); }, 20000))
        << "no failure heard; paints " << watch.paints << ", keys " << watch.keys;
    form->removeEventFilter(&watch);
    EXPECT_GT(watch.paints, 0);
    EXPECT_GT(watch.keys, 0);
    EXPECT_EQ(opener.Opened(), QStringList{QString::fromStdString(form->PictureTitle)});
    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_EQ(dialogs.errors[0].description, "Failed to load file.");
    EXPECT_NE(dialogs.errors[0].contextText.find("Failed to run file."), std::string::npos);
    EXPECT_NE(dialogs.errors[0].contextText.find("Lake.png"), std::string::npos);
}

TEST_F(GameWindow, a_failing_opener_of_game_wallpapers_is_reported_later_as_an_unhandled_error)
{
    // This opener is not held and ends at once with status 3. Its failure still arrives through
    // the event loop after the menu command has returned, so it carries the general "Unhandled
    // error." text and not a description from the command.
    OpenerStandIn opener(folder.path(), false, 3);
    form->GameWallpapersMenuClick();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogs.errors.empty(); }, 20000)) << "no failure heard";
    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_EQ(dialogs.errors[0].description, "Unhandled error.\r\nException of class TRaisedErr.");
    EXPECT_NE(dialogs.errors[0].contextText.find("Failed to run file."), std::string::npos);
    // One call is expected; the address it was given is left unchecked.
    EXPECT_EQ(opener.Opened().size(), 1);
}

TEST_F(GameWindow, help_shows_topic_100)
{
    form->HelpMenuClick();
    THelpWindow* help = OpenHelpWindow();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->Topic(), 100);
    // The help window is separate from the form, so it is closed here and not left open for the
    // tests that follow.
    help->close();
}

TEST_F(GameWindow, space_minimises_even_while_a_count_box_has_the_focus)
{
    ShowActive(form.get());
    form->ColumnsCountComboBox->setFocus();
    // A focused combo box would normally open its list on Space. The window's shortcut has to win,
    // so the window is minimised and the count still reads 7.
    QTest::keyClick(form->ColumnsCountComboBox, Qt::Key_Space);
    EXPECT_TRUE(form->isMinimized());
    EXPECT_EQ(form->ColumnsCountComboBox->currentText(), "7");
}

TEST_F(GameWindow, f5_opens_the_picture_dialog_from_any_control)
{
    ShowActive(form.get());
    form->LightGridCheckBox->setFocus();
    // The default answer cancels the dialog as soon as the timer sees it, so the key click returns
    // and the count can be read straight away.
    QTest::keyClick(form->LightGridCheckBox, Qt::Key_F5);
    EXPECT_EQ(fileDialogsShown, 1);
}

TEST_F(GameWindow, a_picture_dropped_from_the_file_manager_starts_a_new_game)
{
    const std::string picture = WritePicture("Dropped.png", GradientPicture(200, 150));
    const std::string notes = WriteFile("Notes.txt", "notes");
    // Sends the enter and the drop straight to the target and gives whether the enter was
    // accepted. The drop follows even after a refusal, so the notes file also shows that a refused
    // drop leaves the window unchanged. The MIME data lives on the stack and outlasts both events.
    const auto dropOn = [&](QWidget* target, const std::string& file) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(QString::fromStdString(file))});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        // Both conditions are needed, because an event can be marked accepted while its action is
        // set to ignore, which is still a refusal.
        const bool accepted = enter.isAccepted() && enter.dropAction() != Qt::IgnoreAction;
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        WaitForLoads(*form);  // the picture is decoded in the background
        return accepted;
    };
    EXPECT_FALSE(dropOn(form.get(), notes));
    EXPECT_EQ(form->windowTitle(), "Mosavel game");
    EXPECT_TRUE(dropOn(form.get(), picture));
    EXPECT_EQ(form->PictureTitle, picture);
    EXPECT_EQ(form->TipsLabel->text(), RandomizeTip);

    // Onto the board itself, too.
    const std::string second = WritePicture("Second.png", GradientPicture(150, 200));
    EXPECT_TRUE(dropOn(form->PuzzlePictureImage, second));
    EXPECT_EQ(form->PictureTitle, second);
    EXPECT_TRUE(dialogs.errors.empty());
}

TEST(PointerState, qt_keys_and_buttons_become_the_shift_state)
{
    using K = TShiftKey;
    // The Meta and keypad modifiers and the Back button are expected to leave the set empty, not
    // to turn into some other key. A double click adds its own flag and keeps the left button's.
    const struct {
        Qt::KeyboardModifiers modifiers;
        Qt::MouseButtons buttons;
        bool doubleClick;
        TShiftState shift;
    } cases[] = {
        {Qt::NoModifier, Qt::NoButton, false, {}},
        {Qt::ControlModifier, Qt::LeftButton, false, {K::ssCtrl, K::ssLeft}},
        {Qt::ShiftModifier | Qt::AltModifier, Qt::NoButton, false, {K::ssShift, K::ssAlt}},
        {Qt::MetaModifier | Qt::KeypadModifier, Qt::NoButton, false, {}},
        {Qt::NoModifier, Qt::RightButton | Qt::MiddleButton, false, {K::ssRight, K::ssMiddle}},
        {Qt::NoModifier, Qt::LeftButton, true, {K::ssLeft, K::ssDouble}},
        {Qt::NoModifier, Qt::BackButton, false, {}},
    };
    // Comparing the bits checks the whole set at once, so an extra flag fails just as a missing
    // one does.
    for (const auto& c : cases)
        EXPECT_EQ(ShiftStateOf(c.modifiers, c.buttons, c.doubleClick).Bits(), c.shift.Bits());
}
