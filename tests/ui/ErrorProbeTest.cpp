// Runs the probe program, a real process with the application object and the error dialog.

#include "support/UserFolders.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string>

namespace {
struct ProbeRun {
    int exitCode = -1;
    bool crashed = false;
    std::string output;
};

// Qt's widget library is built without unwind cleanups: an exception thrown from a widget's
// own handler skips the destructors of the few objects Qt holds on the way to it, which the
// leak checker then reports at exit. Such runs check the behaviour with leak checking off.
ProbeRun RunProbe(const QStringList& arguments, bool throughWidgets = false)
{
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    for (const char* name : UserFolderVariables)
        environment.insert(name, home.path());
    if (throughWidgets) {
        const QString options = environment.value("ASAN_OPTIONS");
        environment.insert("ASAN_OPTIONS", (options.isEmpty() ? "" : options + ":") + "detect_leaks=0");
    }
    QProcess probe;
    probe.setProcessEnvironment(environment);
    probe.setProcessChannelMode(QProcess::SeparateChannels);
    // From a copy in the run's own folder, never inside the build's bin folder, where a
    // program's files (its error log among them) would stay.
    ProbeRun run;
    const QString program = home.path() + "/mosavel_error_probe";
    if (!QFile::copy(QCoreApplication::applicationDirPath() + "/mosavel_error_probe", program)) {
        run.output = "<cannot copy the probe>";
        return run;
    }
    QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner);
    probe.start(program, arguments);
    if (!probe.waitForFinished(60000)) {
        probe.kill();
        probe.waitForFinished();
        run.output = "<timed out>";
        return run;
    }
    run.exitCode = probe.exitCode();
    run.crashed = probe.exitStatus() == QProcess::CrashExit;
    run.output = probe.readAllStandardOutput().toStdString();
    return run;
}

// The first report the probe printed, with CRLF line breaks.
std::string FirstReport(const std::string& output)
{
    const auto begin = output.find("REPORT\n");
    const auto end = output.find("\nEND REPORT\n");
    if (begin == std::string::npos || end == std::string::npos)
        return {};
    return output.substr(begin + 7, end - begin - 7);
}
}  // namespace

TEST(ErrorProbe, exception_escaping_a_handler_is_reported_and_the_program_goes_on)
{
    const struct {
        const char* failure;
        std::string description;
        std::string context;
    } cases[] = {
        {"throw-std", "DESCRIPTION\r\nUnhandled error.\r\nThe probe's handler failed.\r\n\r\nRAISE CONTEXT", ""},
        {"throw-raised", "DESCRIPTION\r\nUnhandled error.\r\nException of class TRaisedErr.\r\n\r\nRAISE CONTEXT",
         "* Function: \"TProbe::Handler\""},
        {"throw-int", "DESCRIPTION\r\nUnhandled error.\r\nUnknown error.\r\n\r\nRAISE CONTEXT", ""},
        {"throw-mouse", "DESCRIPTION\r\nUnhandled error.\r\nThe press handler failed.\r\n\r\nRAISE CONTEXT", ""},
    };
    for (const auto& c : cases) {
        const ProbeRun run = RunProbe({c.failure, "okay"}, std::string(c.failure) == "throw-mouse");
        const std::string report = FirstReport(run.output);
        EXPECT_EQ(report.rfind(c.description, 0), 0u) << c.failure << "\n" << run.output;
        if (!c.context.empty()) {
            EXPECT_NE(report.find(c.context), std::string::npos) << report;
        }
        EXPECT_NE(run.output.find("END REPORT\nSTILL RUNNING\n"), std::string::npos) << run.output;
        EXPECT_FALSE(run.crashed) << c.failure;
        EXPECT_EQ(run.exitCode, 0) << c.failure;
    }
}

TEST(ErrorProbe, terminate_hook_and_terminate_button_end_the_process_with_code_1)
{
    const struct {
        const char* failure;
        const char* answer;
        std::string description;
    } cases[] = {
        {"throw-unhandled", "okay", "DESCRIPTION\r\nAbort intercepted.\r\nProgram must be terminated.\r\n\r\n"},
        {"terminate", "cancel", "DESCRIPTION\r\nAbort intercepted.\r\nProgram must be terminated.\r\n\r\n"},
        {"throw-std", "terminate", "DESCRIPTION\r\nUnhandled error.\r\nThe probe's handler failed.\r\n\r\n"},
    };
    for (const auto& c : cases) {
        const ProbeRun run = RunProbe({c.failure, c.answer});
        EXPECT_EQ(FirstReport(run.output).rfind(c.description, 0), 0u) << c.failure << "\n" << run.output;
        EXPECT_EQ(run.output.find("STILL RUNNING"), std::string::npos) << c.failure << ": nothing runs after it";
        EXPECT_FALSE(run.crashed) << c.failure;
        EXPECT_EQ(run.exitCode, 1) << c.failure;
    }
}
