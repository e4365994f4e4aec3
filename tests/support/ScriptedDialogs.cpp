/*
 * Stands in for the user: the constructor installs the object, the program's calls are recorded in
 * order, and replies come from the queue and from errorAnswer. The destructor gives the places up
 * again, so the object must outlive the code that shows dialogs.
 */
#include "support/ScriptedDialogs.h"

ScriptedDialogs::ScriptedDialogs(bool asErrorDialog)
{
    InstallMessageBoxes(this);
    if (asErrorDialog)
        InstallErrorDialog(this);
}

ScriptedDialogs::~ScriptedDialogs()
{
    // Takes out only itself, so dialogs that were installed later stay in place.
    if (InstalledMessageBoxes() == this)
        InstallMessageBoxes(nullptr);
    if (InstalledErrorDialog() == this)
        InstallErrorDialog(nullptr);
}

int ScriptedDialogs::ShowMessageBox(const std::string& text, const std::string& caption, unsigned flags)
{
    boxes.push_back({text, caption, flags});
    if (answers.empty())
        return MessageBoxResult::Ok;
    const int answer = answers.front();
    answers.pop_front();
    return answer;
}

void ScriptedDialogs::PlaySound(unsigned soundFlags)
{
    sounds.push_back(soundFlags);
}

bool ScriptedDialogs::ShowError(const std::string& description, const std::string& contextText, bool* noErrors)
{
    errors.push_back({description, contextText});
    if (noErrors)
        *noErrors = false;
    return errorAnswer;
}

std::vector<std::string> ScriptedDialogs::ErrorDescriptions() const
{
    std::vector<std::string> descriptions;
    for (const auto& error : errors)
        descriptions.push_back(error.description);
    return descriptions;
}
