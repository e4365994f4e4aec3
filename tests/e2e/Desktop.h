#pragma once
// The player's hands and eyes on the test's X display: windows found by name, keys, mouse
// moves and drags through xdotool (real input events, as from a keyboard and mouse), the
// window manager's close request, and screenshots of the whole screen through ImageMagick.

#include <QImage>
#include <QPoint>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <optional>

class TDesktop {
public:
    TDesktop(QString displayName, QProcessEnvironment toolEnvironment, QString shotFolder);

    // The first visible window whose whole name matches the pattern (a regular expression),
    // waiting for it up to the limit.
    std::optional<unsigned long> WaitForWindow(const QString& namePattern, int timeoutMs = 30000) const;
    // True once no visible window's name matches the pattern, within the limit.
    bool WaitForNoWindow(const QString& namePattern, int timeoutMs = 10000) const;
    QString WindowName(unsigned long window) const;
    // Waits until the window's name is exactly the text.
    bool WaitForWindowName(unsigned long window, const QString& name, int timeoutMs = 15000) const;
    // Place and size on the screen; an empty rectangle when it cannot be asked.
    QRect WindowGeometry(unsigned long window) const;
    // Gives the window the keyboard focus (no window manager: the X focus itself).
    bool Focus(unsigned long window) const;
    // The close button of a window manager: WM_DELETE_WINDOW sent to the window.
    bool RequestClose(unsigned long window) const;

    bool Key(const QString& keys) const;  // xdotool key names, e.g. "ctrl+F5"
    bool Type(const QString& text) const;
    bool MovePointer(QPoint to) const;
    bool Click(QPoint at, int button) const;
    // A left click with a key held ("ctrl", "shift").
    bool ModifiedClick(QPoint at, const QString& key) const;
    // A real drag: press, several motion events on the way, release.
    bool Drag(QPoint from, QPoint to) const;
    // The same in parts, for a drag held while something else happens: the press (and the
    // first steps, which make it a drag), a walk with the button held, the release.
    bool Press(QPoint at) const;
    bool MoveHeld(QPoint from, QPoint to) const;
    bool Release(QPoint at) const;

    // The whole screen now; also kept as <shot folder>/<name>.png for a look afterwards.
    QImage Screenshot(const QString& name) const;

private:
    bool XdoTool(const QStringList& arguments) const;

    QString DisplayName;
    QProcessEnvironment Environment;
    QString ShotFolder;
};
