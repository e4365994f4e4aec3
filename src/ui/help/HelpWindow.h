#pragma once
// The help window: shows one topic of the application's help file ("Help.hlp" beside the
// program unless the program sets another) and follows the links between topics. There is one
// help window at a time; asking for another topic brings it forward with that topic.

#include <QRect>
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
// A help window that was not on show opens centred over its owner: the window given, else the
// active window (on the owner's screen, kept inside its work area).
void ShowHelpTopic(int topic, QWidget* owner = nullptr);

// Where a window of that size opens over its owner's frame, inside the work area.
QRect PlaceOverOwner(const QRect& ownerFrame, QSize size, const QRect& workArea);

// The open help window, or nullptr.
THelpWindow* OpenHelpWindow();
