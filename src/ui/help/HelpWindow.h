#pragma once
// The help window: shows one topic of the application's help file ("Help.hlp" beside the
// program unless the program sets another) and follows the links between topics. There is one
// help window at a time; asking for another topic brings it forward with that topic.

#include <QString>
#include <QWidget>

class QTextBrowser;
class QUrl;

class THelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit THelpWindow(QWidget* parent = nullptr);

    void ShowTopic(int topic);
    int Topic() const { return CurrentTopic; }
    // Whether the topic was found in the help file (false: the window says why not).
    bool TopicFound() const { return CurrentTopicFound; }

    QTextBrowser* TopicBrowser = nullptr;

private:
    void TopicBrowserAnchorClicked(const QUrl& link);

    int CurrentTopic = 0;
    bool CurrentTopicFound = false;
};

// The application's help file, like the application object's HelpFile.
void SetApplicationHelpFile(const QString& path);
QString ApplicationHelpFile();

// Shows the topic of the application's help file in the help window, opening it when needed.
void ShowHelpTopic(int topic);

// The open help window, or nullptr.
THelpWindow* OpenHelpWindow();
