#include "platform/LeftoverRemoval.h"

TLeftoverRemoval::TLeftoverRemoval(const std::string& /*programDirectory*/) {}

bool TLeftoverRemoval::Start(const std::string& /*directory*/, const std::string& /*keptFolderName*/)
{
    return false;
}
