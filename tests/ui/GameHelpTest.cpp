// The game's help where the player looks for it: beside the program that `make run` builds
// (the test programs lie in the same folder), the game window's topic leading to the topic of
// all the game adds, which names every key of the window beyond the designed ones and the
// folders of every kind of copy.
#include "GameWindowFixture.h"

#include "platform/GameFolders.h"
#include "ui/game/GameFilesDirectory.h"
#include "ui/help/HelpFile.h"
#include "ui/help/HelpWindow.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTextDocument>

#include <set>

using namespace GameWindowTest;

namespace {
constexpr int AddedTopic = 400;

QByteArray Bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString PlainText(const QString& html)
{
    QTextDocument document;
    document.setHtml(html);
    return document.toPlainText();
}

TEST_F(GameWindow, the_built_program_finds_its_help_beside_it_as_make_run_builds_it)
{
    const QString beside = QString::fromStdString(GetGameSharedDirectory() + "Help.hlp");
    EXPECT_EQ(ApplicationHelpFile(), beside) << "the window's help file";
    EXPECT_EQ(Bytes(beside), Bytes(QString(MOSAVEL_DATA_DIR) + "/Help.hlp")) << "not the distribution's help";
    EXPECT_TRUE(ReadHelpTopic(ApplicationHelpFile(), GameWindowHelpContext).Found);
    // And the samples, which the picture dialog offers.
    EXPECT_TRUE(QFile::exists(QString::fromStdString(GetSamplePicturesDirectory() + "Sunset.jpg")));
}

TEST_F(GameWindow, the_added_topic_names_every_key_of_the_window_beyond_the_designed_ones)
{
    const THelpTopic game = ReadHelpTopic(QString(MOSAVEL_DATA_DIR) + "/Help.hlp", GameWindowHelpContext);
    EXPECT_TRUE(game.Html.contains(QString("href=\"#%1\"").arg(AddedTopic))) << "no link to the added topic";
    const THelpTopic added = ReadHelpTopic(QString(MOSAVEL_DATA_DIR) + "/Help.hlp", AddedTopic);
    ASSERT_TRUE(added.Found);
    const QString text = PlainText(added.Html);

    const std::set<QString> designed = {"F5", "Ctrl+F5", "R", "Ctrl+Z", "L", "S", "Space"};
    QList<QAction*> actions = form->actions();
    for (QAction* menu : form->MainMenu->actions())
        if (menu->menu())
            actions += menu->menu()->actions();
    int named = 0;
    for (QAction* action : actions)
        for (const QKeySequence& keys : action->shortcuts()) {
            QString key = keys.toString(QKeySequence::PortableText);
            if (designed.count(key))
                continue;
            // The arrows are named together, and Return as the key's own label.
            if (key == "Left" || key == "Right" || key == "Up" || key == "Down")
                key = "arrow keys";
            else if (key == "Return")
                key = "Enter";
            else if (key == "Esc")
                key = "Escape";
            EXPECT_TRUE(text.contains(QRegularExpression("(^|[^\\w+])" + QRegularExpression::escape(key) + "($|[^\\w+])")))
                << key.toStdString() << " (" << action->objectName().toStdString() << ") is not in the topic";
            ++named;
        }
    EXPECT_GE(named, 15) << "the window's own keys were not found";
    for (const char* word : {"Undo", "Redo", "clock", "Best results", "Resume", "Tab"})
        EXPECT_TRUE(text.contains(word)) << word;
}

TEST(GameHelp, the_added_topic_says_where_each_kind_of_copy_keeps_its_files)
{
    const QString text = PlainText(ReadHelpTopic(QString(MOSAVEL_DATA_DIR) + "/Help.hlp", AddedTopic).Html);
    const QString name = GameFolderName;
    const QString installedShared = QString(InstalledSharedFolder).remove("../");
    const QString expected[] = {
        "Portable", "Installed", "Package", "Windows", "Mosavel.ini", "MosavelGames", "Resume.mvg", "Errors.log",
        "BestResults.ini", "~/.config/" + name, "~/.local/share/" + name, "/usr/local/" + installedShared + "Pictures",
        "/usr/" + installedShared + "Pictures", "%APPDATA%\\" + name, "%LOCALAPPDATA%\\" + name,
    };
    for (const QString& words : expected)
        EXPECT_TRUE(text.contains(words)) << words.toStdString();
}
}  // namespace
