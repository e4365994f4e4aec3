#pragma once
// A scripted user: answers message boxes from a queue and records every box, sound and
// error report, so that tests can check what the player would have seen.

#include "core/error/UserDialogs.h"

#include <deque>
#include <string>
#include <vector>

struct ShownBox {
    std::string text;
    std::string caption;
    unsigned flags = 0;
};

struct ShownError {
    std::string description;
    std::string contextText;
};

class ScriptedDialogs : public IMessageBoxes, public IErrorDialog {
public:
    // Installs itself as the message boxes and, when asked, as the error dialog; uninstalls
    // itself when destroyed.
    explicit ScriptedDialogs(bool asErrorDialog = true);
    ~ScriptedDialogs() override;
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

    // Answers for the next boxes, in order; with none queued every box is answered OK.
    std::deque<int> answers;
    bool errorAnswer = true;

    std::vector<ShownBox> boxes;
    std::vector<unsigned> sounds;
    std::vector<ShownError> errors;

    int ShowMessageBox(const std::string& text, const std::string& caption, unsigned flags) override;
    void PlaySound(unsigned soundFlags) override;
    bool ShowError(const std::string& description, const std::string& contextText, bool* noErrors) override;

    // The descriptions of the error reports so far, in order.
    std::vector<std::string> ErrorDescriptions() const;
};
