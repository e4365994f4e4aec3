/*
 * Puts one object behind the game's message boxes and error dialog for its lifetime, records the
 * expected error descriptions and aborts on one outside the given list.
 */
#include "support/FuzzUser.h"

#include "platform/FileReplacement.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

FuzzUser::FuzzUser(std::initializer_list<const char*> designedDescriptions)
    : designed_(designedDescriptions.begin(), designedDescriptions.end())
{
    InstallMessageBoxes(this);
    InstallErrorDialog(this);
    InstallPlatformFileReplacement();
}

FuzzUser::~FuzzUser()
{
    // The installed pointers would otherwise outlive the object.
    InstallMessageBoxes(nullptr);
    InstallErrorDialog(nullptr);
}

int FuzzUser::ShowMessageBox(const std::string&, const std::string&, unsigned)
{
    return MessageBoxResult::Ok;
}

void FuzzUser::PlaySound(unsigned) {}

bool FuzzUser::ShowError(const std::string& description, const std::string& contextText, bool* noErrors)
{
    // The description must match a listed one exactly; the context text is printed but not
    // compared.
    if (std::find(designed_.begin(), designed_.end(), description) == designed_.end()) {
        std::fprintf(stderr, "undesigned report \"%s\"\n%s\n", description.c_str(), contextText.c_str());
        std::abort();
    }
    descriptions.push_back(description);
    if (noErrors)
        *noErrors = false;
    return true;
}
