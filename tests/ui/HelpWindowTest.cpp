/*
 * Follows a help topic from the text of a help file to the window that shows it. HelpTopicOf is
 * tried on a document in memory, ReadHelpTopic on files, and ShowHelpTopic through the window that
 * OpenHelpWindow returns. The path of the help file and the open window are shared by the whole
 * application, so the window tests set the path before they show a topic, and the fixture clears
 * both afterwards.
 */
#include "ui/help/HelpFile.h"
#include "ui/help/HelpWindow.h"

#include <QTemporaryDir>
#include <QTextBrowser>
#include <QUrl>
#include <gtest/gtest.h>

namespace {
const QString DistributedHelpFile = QString(MOSAVEL_DATA_DIR) + "/Help.hlp";

// Restores the application's help file and closes the help window after each test.
class HelpWindowTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // A window left open would be reused by the next test's ShowHelpTopic, with its old topic
        // still in it. Deleting null does nothing, so a test that opened no window passes through
        // here too.
        delete OpenHelpWindow();
        SetApplicationHelpFile({});
    }
};
}  // namespace

TEST(HelpFile, a_topic_runs_from_its_anchor_to_the_next_one)
{
    // The last anchor is in capitals, as HTML allows, and its topic has no anchor after it: it
    // must end before the closing body tag.
    const QString document =
        "<html><head><title>T</title></head><body>"
        "<a name=\"100\"></a><p>game</p>"
        "<a name=\"200\"></a><p>installer</p>"
        "<A NAME=\"300\"></A><p>terms</p></body></html>";
    // Topic 20 is the beginning of 200, so it is found only if the number is wrongly compared as a
    // prefix.
    const struct {
        int topic;
        bool found;
        const char* html;
    } cases[] = {
        {100, true, "<p>game</p>"},
        {200, true, "<p>installer</p>"},
        {300, true, "<p>terms</p>"},
        {20, false, "<p>There is no help topic 20 in the help file.</p>"},
        {400, false, "<p>There is no help topic 400 in the help file.</p>"},
    };
    for (const auto& c : cases) {
        const THelpTopic topic = HelpTopicOf(document, c.topic);
        EXPECT_EQ(topic.Found, c.found) << c.topic;
        EXPECT_EQ(topic.Html, c.html) << c.topic;
        // The title belongs to the document, so it is filled in even when the topic is not found.
        EXPECT_EQ(topic.Title, "T");
    }
}

TEST(HelpFile, the_distributed_help_file_holds_the_designed_topics_and_the_games_own)
{
    const struct {
        int topic;
        const char* heading;
    } cases[] = {{100, "<h2>Playing Mosavel</h2>"},
                 {200, "<h2>Installing Mosavel</h2>"},
                 {300, "<h2>License terms</h2>"},
                 {400, "<h2>More ways to play</h2>"}};
    for (const auto& c : cases) {
        const THelpTopic topic = ReadHelpTopic(DistributedHelpFile, c.topic);
        ASSERT_TRUE(topic.Found) << c.topic;
        EXPECT_TRUE(topic.Html.startsWith(c.heading)) << c.topic;
        // Each topic has one heading of this level, so a second one means that the cut missed the
        // next anchor.
        EXPECT_EQ(topic.Html.count("<h2>"), 1) << "topic " << c.topic << " runs into the next one";
    }
}

TEST(HelpFile, a_missing_help_file_says_so_plainly)
{
    QTemporaryDir folder;
    const QString missing = folder.filePath("Help.hlp");
    const THelpTopic topic = ReadHelpTopic(missing, 200);
    EXPECT_FALSE(topic.Found);
    EXPECT_TRUE(topic.Html.contains("can not be found")) << topic.Html.toStdString();
    // The message is HTML, so the path appears in it in escaped form.
    EXPECT_TRUE(topic.Html.contains(missing.toHtmlEscaped()));
}

TEST_F(HelpWindowTest, one_window_shows_the_topic_asked_for_last)
{
    SetApplicationHelpFile(DistributedHelpFile);
    ShowHelpTopic(200);
    THelpWindow* window = OpenHelpWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), "Mosavel Help");
    EXPECT_TRUE(window->TopicBrowser->toPlainText().startsWith("Installing Mosavel"));

    ShowHelpTopic(100);
    // The second call changes the topic in the existing window instead of opening another.
    EXPECT_EQ(OpenHelpWindow(), window);
    EXPECT_EQ(window->Topic(), 100);
    EXPECT_TRUE(window->TopicBrowser->toPlainText().startsWith("Playing Mosavel"));
    // The help window must not keep the program running once its main window has closed.
    EXPECT_FALSE(window->testAttribute(Qt::WA_QuitOnClose));
}

TEST_F(HelpWindowTest, links_lead_to_other_topics_only)
{
    SetApplicationHelpFile(DistributedHelpFile);
    ShowHelpTopic(200);
    THelpWindow* window = OpenHelpWindow();
    // Emits the browser's own signal, as a click on the link would, without having to find the
    // link's position on screen.
    emit window->TopicBrowser->anchorClicked(QUrl("#300"));
    EXPECT_EQ(window->Topic(), 300);
    EXPECT_TRUE(window->TopicBrowser->toPlainText().startsWith("License terms"));
    // The first address ends in the number of an existing topic, so a fragment counts only when
    // nothing stands before it. The last is a bare fragment but no number. After each of them
    // topic 300 must stay.
    for (const char* other : {"https://example.org/#100", "file:///etc/passwd", "#notanumber"}) {
        emit window->TopicBrowser->anchorClicked(QUrl(other));
        EXPECT_EQ(window->Topic(), 300) << other;
    }
}

TEST_F(HelpWindowTest, without_a_help_file_the_window_says_why)
{
    QTemporaryDir folder;
    SetApplicationHelpFile(folder.filePath("Help.hlp"));
    ShowHelpTopic(100);
    ASSERT_NE(OpenHelpWindow(), nullptr);
    // The window opens even though the topic could not be read, and shows the reason as its text.
    EXPECT_FALSE(OpenHelpWindow()->TopicFound());
    EXPECT_TRUE(OpenHelpWindow()->TopicBrowser->toPlainText().contains("can not be found"));
}
