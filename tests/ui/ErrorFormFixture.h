#pragma once
// An error dialog over a shown main window, with its log in a temporary program directory and
// a scripted user that records beeps and message boxes.

#include "support/ScriptedDialogs.h"
#include "ui/error/ErrorForm.h"

#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

class ErrorFormTestBase : public ::testing::Test {
protected:
    ErrorFormTestBase()
    {
        MainWindow.setGeometry(200, 150, 760, 540);
        MainWindow.show();
    }

    // Acts on the dialog as soon as its modal loop runs.
    void WhenOpen(std::function<void()> act)
    {
        QTimer::singleShot(0, &Form, [this, act] {
            if (Form.isVisible())
                act();
            else
                WhenOpen(act);
        });
    }

    std::string LogPath() const { return ProgramDirectory.filePath("Errors.log").toStdString(); }

    QTemporaryDir ProgramDirectory;
    ScriptedDialogs User{false};
    QWidget MainWindow;
    TErrorForm Form{&MainWindow, ProgramDirectory.path().toStdString()};
};

// The lines of a CRLF text.
inline std::vector<std::string> LinesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::string::size_type start = 0;
    for (;;) {
        const auto end = text.find("\r\n", start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return lines;
        start = end + 2;
    }
}
