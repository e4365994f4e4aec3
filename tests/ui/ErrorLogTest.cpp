/*
 * Checks the entries that the error dialog adds to Errors.log: their layout, the creation of the
 * file, its size limit and what happens when it cannot be written. Some tests call the formatting
 * and appending functions directly, others go through the form and its log button. The log lies in
 * the fixture's temporary directory, so each test starts without one.
 */
#include "ErrorFormFixture.h"

#include "platform/Program.h"
#include "ui/error/ErrorLog.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <regex>
#include <unistd.h>

namespace {
std::string ReadFile(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    // The marker tells a file that cannot be opened from an empty one.
    if (!file.open(QIODevice::ReadOnly))
        return "<missing>";
    return file.readAll().toStdString();
}

void WriteFile(const std::string& path, const std::string& content)
{
    // Opened without text mode, so line breaks reach the disk exactly as given.
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(content.data(), static_cast<qint64>(content.size())), static_cast<qint64>(content.size()));
}
}  // namespace

TEST(ErrorLogEntry, has_the_designed_layout)
{
    // The space after \x7F is needed: a hex escape takes in all the hex digits that follow, so
    // "14" directly behind it would become part of the character. The text comes without a final
    // line break, and the entry adds one.
    const std::string entry = FormatErrorLogEntry(
        {"Tuesday, 5 March 2024 (65) \x7F 14:03:07 (505)", "/opt/Mosavel/Mosavel", 1, "DESCRIPTION\r\nFailed."});
    EXPECT_EQ(entry,
              "\r\n"
              "**********\r\n"
              "LOGGED ERROR:\r\n"
              "* Time: Tuesday, 5 March 2024 (65) \x7F 14:03:07 (505)\r\n"
              "* Program: /opt/Mosavel/Mosavel\r\n"
              "* Recursive attempts: 1\r\n"
              "\r\n"
              "DESCRIPTION\r\nFailed.\r\n"
              "**********\r\n");
}

class ErrorLogTest : public ErrorFormTestBase {};

TEST_F(ErrorLogTest, first_entry_creates_the_log_beginning_with_an_empty_line)
{
    ASSERT_FALSE(QFile::exists(QString::fromStdString(LogPath())));
    // The dialog is not open here, so the entry reports 0 attempts.
    ASSERT_TRUE(Form.AppendToLog("DESCRIPTION\r\nFailed to load game."));
    const std::string log = ReadFile(LogPath());
    EXPECT_EQ(log.rfind("\r\n**********\r\nLOGGED ERROR:\r\n* Time: ", 0), 0u) << log;
    EXPECT_NE(log.find("\r\n* Recursive attempts: 0\r\n\r\nDESCRIPTION\r\nFailed to load game.\r\n**********\r\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("\r\n* Program: " + GetProgramPath() + "\r\n"), std::string::npos) << log;
    // "* Time: " long date " (" day ")" space 0x7F space long time " (" periods ")".
    EXPECT_TRUE(std::regex_search(log, std::regex("\r\n\\* Time: [^\r\n]+ \\(\\d{1,3}\\) \x7F [^\r\n]+ \\(\\d{1,3}\\)\r\n")))
        << log;
    // The closing line is ten asterisks and CRLF, 12 characters. Its last occurrence must end
    // exactly at the end of the file.
    EXPECT_EQ(log.size(), log.rfind("**********\r\n") + 12) << "the entry is the whole file";
}

TEST_F(ErrorLogTest, log_above_the_limit_is_emptied_before_the_entry)
{
    // The limit applies to the size before the entry is added. A log of 10000 bytes is kept and
    // grows to 10007 with the 7 bytes of "ENTRY\r\n", while one of 10001 is emptied first.
    const struct {
        std::size_t size;
        bool kept;
    } cases[] = {{10001, false}, {10000, true}, {9999, true}, {20000, false}, {0, true}};
    for (const auto& c : cases) {
        const std::string old(c.size, 'x');
        WriteFile(LogPath(), old);
        ASSERT_TRUE(AppendErrorLogEntry(ProgramDirectory.path().toStdString(), "ENTRY\r\n")) << c.size;
        EXPECT_EQ(ReadFile(LogPath()), (c.kept ? old : std::string()) + "ENTRY\r\n") << c.size;
    }
}

TEST_F(ErrorLogTest, log_button_appends_the_memo_and_beeps_each_press)
{
    std::string memo;
    std::vector<bool> openAfterPress;
    WhenOpen([&] {
        memo = Form.MemoText();
        for (int press = 0; press < 2; ++press) {
            Form.LogButton->click();
            openAfterPress.push_back(Form.isVisible());
        }
        Form.OkayButton->click();
    });
    // Called on the form directly, so that the context is a short fixed text and the whole memo
    // can be compared.
    Form.ShowError("Failed to save game.", "RAISE CONTEXT\r\n* Line: 7", nullptr);

    EXPECT_EQ(openAfterPress, std::vector<bool>({true, true}));
    EXPECT_EQ(User.sounds, std::vector<unsigned>({0u, 0u})) << "the default beep, once per entry";
    EXPECT_TRUE(User.boxes.empty());
    const std::string log = ReadFile(LogPath());
    // The count is 1 because the dialog is open and no other report came in.
    const std::string tail = "* Recursive attempts: 1\r\n\r\n" + memo + "\r\n**********\r\n";
    ASSERT_EQ(memo, "DESCRIPTION\r\nFailed to save game.\r\n\r\nRAISE CONTEXT\r\n* Line: 7");
    const auto first = log.find(tail);
    ASSERT_NE(first, std::string::npos) << log;
    // Searching on from the end of the first match makes sure that the second entry is a separate
    // one.
    EXPECT_NE(log.find(tail, first + tail.size()), std::string::npos) << "two presses, two entries";
}

TEST_F(ErrorLogTest, unwritable_log_gives_false_without_beep_or_message)
{
    const struct {
        const char* name;
        std::function<std::string(const QDir&)> prepare;
    } cases[] = {
        {"missing program directory", [](const QDir& dir) { return dir.filePath("gone").toStdString(); }},
        {"Errors.log is a folder",
         [](const QDir& dir) {
             // A folder with the log's name stands in its place, so opening it as a file fails.
             dir.mkpath("folder/Errors.log");
             return dir.filePath("folder").toStdString();
         }},
        {"read-only program directory",
         [](const QDir& dir) {
             dir.mkpath("readonly");
             // Without the write permission no file can be created in the directory.
             QFile::setPermissions(dir.filePath("readonly"), QFile::ReadOwner | QFile::ExeOwner);
             return dir.filePath("readonly").toStdString();
         }},
    };
    for (const auto& c : cases) {
        const std::string directory = c.prepare(QDir(ProgramDirectory.path()));
        if (std::string(c.name) == "read-only program directory" && ::geteuid() == 0)
            continue;  // the superuser writes there all the same
        // Each case needs its own form, because the log directory is given at construction.
        // WhenOpen acts on the fixture's form, so the timer is set up here by hand.
        TErrorForm form(&MainWindow, directory);
        bool openAfterPress = false;
        QTimer::singleShot(0, &form, [&] {
            form.LogButton->click();
            openAfterPress = form.isVisible();
            form.OkayButton->click();
        });
        form.ShowError("Failed to load game.", "RAISE CONTEXT", nullptr);
        // The click shows only that the dialog stays open, so the result of the append is checked
        // by a direct call.
        EXPECT_FALSE(form.AppendToLog("DESCRIPTION")) << c.name;
        EXPECT_TRUE(openAfterPress) << c.name;
        // The records are not cleared between cases, so they must stay empty through all of them.
        EXPECT_TRUE(User.sounds.empty()) << c.name;
        EXPECT_TRUE(User.boxes.empty()) << c.name;
    }
}
