#pragma once
// The user a fuzz target plays against: answers every box with OK, counts the reports and
// stops the run when a report carries a description the game never designed, so that an
// unexpected failure path counts as a finding like a crash does.

#include "core/error/UserDialogs.h"

#include <initializer_list>
#include <string>
#include <vector>

class FuzzUser : public IMessageBoxes, public IErrorDialog {
public:
    // The descriptions that may reach the user from the code under test.
    explicit FuzzUser(std::initializer_list<const char*> designedDescriptions);
    ~FuzzUser() override;
    FuzzUser(const FuzzUser&) = delete;
    FuzzUser& operator=(const FuzzUser&) = delete;

    int ShowMessageBox(const std::string& text, const std::string& caption, unsigned flags) override;
    void PlaySound(unsigned soundFlags) override;
    bool ShowError(const std::string& description, const std::string& contextText, bool* noErrors) override;

    std::vector<std::string> descriptions;  // of the reports since the last Clear
    void Clear() { descriptions.clear(); }

private:
    std::vector<std::string> designed_;
};
