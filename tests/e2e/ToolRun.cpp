/*
 * Runs one external program to its end and gathers its exit state and output, with failures
 * reported in the result.
 */
#include "ToolRun.h"

#include <QProcess>
#include <QStandardPaths>

TToolResult RunTool(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment,
                    int timeoutMs)
{
    TToolResult result;
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    if (!process.waitForStarted(timeoutMs)) {
        result.Errors = process.errorString();
        return result;
    }
    // The limit applies to starting and finishing separately: with 15000 ms a call can take about
    // 32 seconds, counting the wait after the kill.
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(2000);
        result.Errors = "timed out";
        return result;
    }
    // A crash leaves Finished false, yet its output is still collected.
    result.Finished = process.exitStatus() == QProcess::NormalExit;
    result.ExitCode = process.exitCode();
    result.Output = QString::fromLocal8Bit(process.readAllStandardOutput());
    result.Errors = QString::fromLocal8Bit(process.readAllStandardError());
    return result;
}

QString FindProgram(const QString& name)
{
    return QStandardPaths::findExecutable(name);
}
