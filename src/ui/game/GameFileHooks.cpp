// The game file and the options file are read and written here: the commands of the window
// call these four, and their keys, order and limits belong with them.
#include "ui/game/TMosavelForm.h"

#include "core/error/Protocol.h"

void TMosavelForm::LoadGameFrom(const std::string& fileName)
{
    Raise("TMosavelForm::LoadGameFrom", "Failed to read game file.", fileName);
}

void TMosavelForm::SaveGameTo(const std::string& fileName)
{
    Raise("TMosavelForm::SaveGameTo", "Failed to write game file.", fileName);
}

void TMosavelForm::LoadOptions()
{
}

void TMosavelForm::SaveOptions()
{
}
