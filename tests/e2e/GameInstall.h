#pragma once
// A private copy of the game for one test: the program copied into a fresh folder, so that
// its "Mosavel.ini", "Errors.log" and "MosavelGames" land beside it, a home folder for HOME,
// XDG_* and TMPDIR, and the pictures the test names.

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

class TGameInstall {
public:
    // Copies the program; Failure() says why when it could not.
    TGameInstall();
    bool Ready() const { return Problem.isEmpty(); }
    const QString& Failure() const { return Problem; }

    QString ProgramDirectory() const { return Root.filePath("program"); }
    QString HomeDirectory() const { return Root.filePath("home"); }
    QString ProgramPath() const { return Root.filePath("program/Mosavel"); }
    QString PicturePath(const QString& name) const { return Root.filePath("pictures/" + name); }
    QString GamePath(const QString& name) const { return Root.filePath("program/MosavelGames/" + name); }
    QString OptionsPath() const { return Root.filePath("program/Mosavel.ini"); }
    QString ErrorLogPath() const { return Root.filePath("program/Errors.log"); }

    // Writes the options file, one "key=value" per line of the settings section.
    bool WriteOptions(const QStringList& settings) const;
    QString ReadText(const QString& path) const;

    // The game's environment on the given display.
    QProcessEnvironment Environment(const QString& displayName) const;

private:
    QTemporaryDir Root;
    QString Problem;
};

// One run of the game; killed at the end of the test when it is still running.
class TGameRun {
public:
    TGameRun(const TGameInstall& install, const QString& displayName, const QStringList& arguments = {});
    ~TGameRun();
    bool Started() const;
    // Waits for the end; false when it still runs at the limit.
    bool WaitForExit(int timeoutMs);
    int ExitCode() const { return Process.exitCode(); }
    bool Crashed() const { return Process.exitStatus() == QProcess::CrashExit; }
    qint64 ProcessId() const { return Process.processId(); }
    // What the game wrote on its standard output and error.
    QString Output() const;

private:
    QProcess Process;
    QString OutputPath;
};
