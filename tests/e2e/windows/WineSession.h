#pragma once
// Windows for the Windows build's play test: a fresh Wine prefix of its own (never the user's
// ~/.wine) on the test's X display, with a window manager as a Windows desktop has one, the
// Windows programs started from argument lists, and the registry read through Wine's reg tool.

#include "ToolRun.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class TWineSession {
public:
    // The prefix's account is named userName (its profile folder C:\users\<userName>); empty,
    // Wine's own choice.
    explicit TWineSession(QProcessEnvironment displayEnvironment, QString userName = {});
    ~TWineSession();
    // Makes the prefix and starts the window manager; false with Failure() set otherwise.
    bool Start();
    const QString& Failure() const { return Problem; }

    // A folder of the session outside the prefix, for downloads and pictures.
    QString Folder(const QString& name) const;
    // Where a Windows path of the prefix lies on this machine (C: is the prefix's drive_c,
    // Z: the root), and the Windows path of a path here (through Z:).
    QString UnixPath(const QString& windowsPath) const;
    static QString WindowsPath(const QString& unixPath);
    // The prefix user's own folder, C:\users\<name>.
    QString UserFolder() const;

    // Runs a Windows program (a path here) in the folder, its output into a file.
    std::unique_ptr<QProcess> Start(const QString& program, const QStringList& arguments, const QString& folder);
    // The shell's default action on a file, as a double click in Explorer takes it (Wine's
    // start); the start program's own process, which ends once the action has begun.
    std::unique_ptr<QProcess> OpenWithShell(const QString& windowsPath, const QString& folder);
    // Every program of the prefix ended at once, as a crash or a power cut ends them.
    void Kill();
    // A string or number value of a registry key; nothing when the key or value is missing.
    std::optional<QString> RegistryValue(const QString& key, const QString& name) const;
    // The key's default value.
    std::optional<QString> RegistryDefault(const QString& key) const;
    bool RegistryKeyExists(const QString& key) const;
    // Ends every program of the prefix.
    void Stop();

private:
    TToolResult Wine(const QStringList& arguments, int timeoutMs = 60000) const;
    std::optional<std::vector<std::pair<QString, QString>>> KeyValues(const QString& key) const;
    QProcessEnvironment Environment() const;

    QProcessEnvironment DisplayEnvironment;
    QTemporaryDir Root;
    QString Wine64;
    QString WineServer;
    QString UserName;
    std::unique_ptr<QProcess> WindowManager;
    QString Problem;
    int Runs = 0;
    mutable int Exports = 0;
};
