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

protected:
    void hideEvent(QHideEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void TopicBrowserAnchorClicked(const QUrl& link);
    void KeepPlace();

    int CurrentTopic = 0;
    bool CurrentTopicFound = false;
};

// The application's help file, like the application object's HelpFile.
void SetApplicationHelpFile(const QString& path);
QString ApplicationHelpFile();

// Shows the topic of the application's help file in the help window, opening it when needed.
// A help window that was not on show opens where the player left it last, else beside its
// owner: the window given, else the active window (on the owner's screen, inside its work
// area), so that the help and the game show side by side where there is room. Escape closes it.
void ShowHelpTopic(int topic, QWidget* owner = nullptr);

// Where a window of that size opens beside its owner's frame, inside the work area: to the
// right where there is room, else to the left, else against the work area's edge on the side
// with more room (covering as little of the owner as it can); level with the owner's top.
QRect PlaceBesideOwner(const QRect& ownerFrame, QSize size, const QRect& workArea);
// The first size of the help window beside an owner of that frame: as tall as the owner
// within the work area, never less than the designed 520 x 480.
QSize HelpWindowSizeFor(const QRect& ownerFrame, const QRect& workArea);

// The help window's place (its frame's top-left) and size as the player left them; invalid
// until it was first shown. The game keeps it in its options between runs.
QRect HelpWindowPlace();
void SetHelpWindowPlace(const QRect& place);

// The open help window, or nullptr.
THelpWindow* OpenHelpWindow();
