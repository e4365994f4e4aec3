/*
 * Drives an X display from outside the program under test, by running command-line tools and, for
 * the close request, by speaking to the X server directly. The finders poll xdotool until a window
 * fits or the time is up, and the window number they return is what the focus, geometry and close
 * calls take. Pointer input is given in root window coordinates as one chained xdotool command, so
 * moves, pauses and button changes run in order within a single process. The object holds just its
 * settings; focus and a held button live in the X server between calls.
 */
#include "Desktop.h"

#include "ToolRun.h"

#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QThread>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace {
// Each attempt also starts at least one process, so the real interval between attempts is longer
// than this.
constexpr int PollMs = 100;
}

// Both must mean the same display: xdotool learns it from the environment alone, while
// RequestClose and Screenshot use the name. The environment must also set TMPDIR, where Screenshot
// writes.
TDesktop::TDesktop(QString displayName, QProcessEnvironment toolEnvironment, QString shotFolder)
    : DisplayName(std::move(displayName)), Environment(std::move(toolEnvironment)), ShotFolder(std::move(shotFolder))
{
}

bool TDesktop::XdoTool(const QStringList& arguments) const
{
    const TToolResult result = RunTool(FindProgram("xdotool"), arguments, Environment);
    if (!result.Ok())
        qWarning("xdotool %s: exit %d, %s", qPrintable(arguments.join(' ')), result.ExitCode, qPrintable(result.Errors));
    return result.Ok();
}

// The limit is checked after a full pass, so there is at least one search even with a limit of 0,
// and a slow pass can run past the limit.
std::optional<unsigned long> TDesktop::WaitForWindow(const QString& namePattern, int timeoutMs) const
{
    QElapsedTimer clock;
    clock.start();
    do {
        const TToolResult found =
            RunTool(FindProgram("xdotool"), {"search", "--onlyvisible", "--name", namePattern}, Environment);
        for (const QString& line : found.Output.split('\n', Qt::SkipEmptyParts)) {
            bool isNumber = false;
            // Output that is not a number is skipped instead of being taken as window 0.
            const unsigned long window = line.trimmed().toULong(&isNumber);
            // xdotool matches part of the name; the window must match whole.
            if (isNumber && QRegularExpression("^(?:" + namePattern + ")$").match(WindowName(window)).hasMatch())
                return window;
        }
        QThread::msleep(PollMs);
    } while (clock.elapsed() < timeoutMs);
    return std::nullopt;
}

bool TDesktop::WaitForNoWindow(const QString& namePattern, int timeoutMs) const
{
    QElapsedTimer clock;
    clock.start();
    do {
        // A limit of 0 makes this a single look; a longer one would spend the time waiting for the
        // window to appear.
        if (!WaitForWindow(namePattern, 0))
            return true;
        QThread::msleep(PollMs);
    } while (clock.elapsed() < timeoutMs);
    return false;
}

QString TDesktop::WindowName(unsigned long window) const
{
    const TToolResult name = RunTool(FindProgram("xdotool"), {"getwindowname", QString::number(window)}, Environment);
    // Just the one newline that ends the output is cut, so spaces in the name still count in exact
    // comparisons. A failed call gives an empty name, which the waiting loops treat as no match
    // yet.
    return name.Ok() ? name.Output.chopped(name.Output.endsWith('\n') ? 1 : 0) : QString();
}

bool TDesktop::WaitForWindowName(unsigned long window, const QString& name, int timeoutMs) const
{
    QElapsedTimer clock;
    clock.start();
    do {
        if (WindowName(window) == name)
            return true;
        QThread::msleep(PollMs);
    } while (clock.elapsed() < timeoutMs);
    return false;
}

QRect TDesktop::WindowGeometry(unsigned long window) const
{
    const TToolResult shell =
        RunTool(FindProgram("xdotool"), {"getwindowgeometry", "--shell", QString::number(window)}, Environment);
    if (!shell.Ok())
        return {};
    int x = 0, y = 0, width = 0, height = 0;
    for (const QString& line : shell.Output.split('\n', Qt::SkipEmptyParts)) {
        const QString key = line.section('=', 0, 0);
        // For "WIDTH=800" the key is "WIDTH" and the value 800. Other keys are ignored, and a
        // missing one leaves its 0.
        const int value = line.section('=', 1).toInt();
        if (key == "X")
            x = value;
        else if (key == "Y")
            y = value;
        else if (key == "WIDTH")
            width = value;
        else if (key == "HEIGHT")
            height = value;
    }
    return {x, y, width, height};
}

bool TDesktop::Focus(unsigned long window) const
{
    return XdoTool({"windowfocus", "--sync", QString::number(window)});
}

bool TDesktop::RequestClose(unsigned long window) const
{
    // What a window manager sends when its close button is pressed; xdotool has no such
    // command (its windowclose destroys the window under the program's feet).
    xcb_connection_t* connection = xcb_connect(DisplayName.toLocal8Bit().constData(), nullptr);
    if (xcb_connection_has_error(connection)) {
        // xcb_connect returns an object even when it fails, and that too has to be released.
        xcb_disconnect(connection);
        return false;
    }
    const auto atom = [connection](const char* name) {
        // The 0 asks the server to create the atom if it does not exist yet. The reply belongs to
        // the caller, and free accepts the null of a failed request.
        xcb_intern_atom_reply_t* reply =
            xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(strlen(name)), name), nullptr);
        const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(reply);
        return value;
    };
    const xcb_atom_t protocols = atom("WM_PROTOCOLS");
    const xcb_atom_t deleteWindow = atom("WM_DELETE_WINDOW");
    // Zeroed because xcb_send_event copies a full 32 bytes, including the data words not set
    // below.
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = xcb_window_t(window);
    event.type = protocols;
    event.data.data32[0] = deleteWindow;
    event.data.data32[1] = XCB_CURRENT_TIME;
    // With an empty event mask the server delivers the event to the client that created the
    // window.
    const xcb_void_cookie_t sent = xcb_send_event_checked(connection, 0, xcb_window_t(window), XCB_EVENT_MASK_NO_EVENT,
                                                          reinterpret_cast<const char*>(&event));
    // Waits for the server's answer, so the event has been handled there before the connection
    // closes. Success means that it was accepted, not that the window has closed.
    xcb_generic_error_t* error = xcb_request_check(connection, sent);
    const bool ok = protocols != XCB_ATOM_NONE && deleteWindow != XCB_ATOM_NONE && !error;
    free(error);
    xcb_disconnect(connection);
    return ok;
}

bool TDesktop::Key(const QString& keys) const
{
    return XdoTool({"key", "--delay", "50", keys});
}

bool TDesktop::Type(const QString& text) const
{
    return XdoTool({"type", "--delay", "30", text});
}

bool TDesktop::MovePointer(QPoint to) const
{
    // No --sync: it waits for a motion that never comes when the pointer is there already.
    return XdoTool({"mousemove", QString::number(to.x()), QString::number(to.y()), "sleep", "0.05"});
}

bool TDesktop::Click(QPoint at, int button) const
{
    return XdoTool({"mousemove", QString::number(at.x()), QString::number(at.y()), "sleep", "0.1", "click",
                    QString::number(button)});
}

bool TDesktop::ModifiedClick(QPoint at, const QString& key) const
{
    return XdoTool({"mousemove", QString::number(at.x()), QString::number(at.y()), "sleep", "0.1", "keydown", key,
                    "sleep", "0.05", "click", "1", "sleep", "0.05", "keyup", key});
}

bool TDesktop::Drag(QPoint from, QPoint to) const
{
    // Qt starts a drag only after the pointer has moved some way with the button held, and
    // follows it by motion events: the way is walked in steps, with pauses the program sees.
    QStringList arguments{"mousemove", QString::number(from.x()), QString::number(from.y()),
                          "sleep", "0.1", "mousedown", "1", "sleep", "0.1"};
    constexpr int Steps = 12;
    for (int step = 1; step <= Steps; ++step) {
        // Multiplying before dividing keeps the last step exact: from 0 to 100, step 1 gives 8
        // (8.33 rounded) and step 12 gives 1200 / 12 = 100.
        const QPoint at = from + (to - from) * step / Steps;
        arguments << "mousemove" << QString::number(at.x()) << QString::number(at.y()) << "sleep" << "0.03";
    }
    arguments << "sleep" << "0.15" << "mouseup" << "1" << "sleep" << "0.1";
    return XdoTool(arguments);
}

// Leaves the button down after xdotool exits; it stays so until Release.
bool TDesktop::Press(QPoint at) const
{
    return XdoTool({"mousemove", QString::number(at.x()), QString::number(at.y()), "sleep", "0.1", "mousedown", "1",
                    "sleep", "0.1"});
}

// Sends motion only, so Press must come first. The walk starts one step beyond the from point,
// where the pointer is expected to be already.
bool TDesktop::MoveHeld(QPoint from, QPoint to) const
{
    QStringList arguments;
    constexpr int Steps = 12;
    for (int step = 1; step <= Steps; ++step) {
        const QPoint at = from + (to - from) * step / Steps;
        arguments << "mousemove" << QString::number(at.x()) << QString::number(at.y()) << "sleep" << "0.03";
    }
    return XdoTool(arguments);
}

// Moves to the point before letting go, so pass the end of the last MoveHeld to avoid one more
// jump.
bool TDesktop::Release(QPoint at) const
{
    return XdoTool({"mousemove", QString::number(at.x()), QString::number(at.y()), "sleep", "0.15", "mouseup", "1",
                    "sleep", "0.1"});
}

QImage TDesktop::Screenshot(const QString& name) const
{
    // Read from a private file, then kept under the name for a look afterwards.
    const QString path = Environment.value("TMPDIR") + "/screenshot.png";
    QImage shot;
    for (int attempt = 0; attempt < 3 && shot.isNull(); ++attempt) {
        // Without this, a failed capture could leave an earlier picture to be loaded as the
        // current screen.
        QFile::remove(path);
        if (RunTool(FindProgram("import"), {"-display", DisplayName, "-window", "root", "png:" + path}, Environment,
                    20000)
                .Ok())
            shot.load(path);
    }
    if (shot.isNull())
        return shot;
    QDir().mkpath(ShotFolder);
    const QString kept = QDir(ShotFolder).filePath(name + ".png");
    // QFile::copy does not overwrite. When a caller polls with the same name, the last shot is the
    // one kept.
    QFile::remove(kept);
    QFile::copy(path, kept);
    // One fixed pixel format, whatever depth the PNG was loaded with.
    return shot.convertToFormat(QImage::Format_RGB32);
}
