#pragma once
// Runs the X tools the play tests drive (xdotool, import): an argument list, never a shell,
// a time limit, and the environment that names the test's own display.

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

struct TToolResult {
    bool Finished = false;  // false when it could not start or ran past its time
    int ExitCode = -1;
    QString Output;         // standard output
    QString Errors;         // standard error
    bool Ok() const { return Finished && ExitCode == 0; }
};

TToolResult RunTool(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment,
                    int timeoutMs = 15000);

// The full path of a program found on PATH, or empty.
QString FindProgram(const QString& name);
