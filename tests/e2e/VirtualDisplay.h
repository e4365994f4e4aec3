#pragma once
// A private X server for the play tests: Xvfb on a display it picks itself (it writes the
// number it took), stopped with the test suite.

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>
#include <memory>

class TVirtualDisplay {
public:
    static constexpr int ScreenWidth = 1024;
    static constexpr int ScreenHeight = 768;

    ~TVirtualDisplay();
    // Starts the server and waits until it accepts clients; false with Failure() set otherwise.
    bool Start(int width = ScreenWidth, int height = ScreenHeight);
    void Stop();

    const QString& Name() const { return DisplayName; }  // ":N"
    const QString& Failure() const { return Problem; }
    // The environment of a tool run on this display (xdotool, import).
    QProcessEnvironment ToolEnvironment() const;

private:
    QTemporaryDir ToolHome;  // HOME, XDG_* and TMPDIR of the server and the tools
    std::unique_ptr<QProcess> Server;
    QString DisplayName;
    QString Problem;
};
