/*
 * Leaves leftovers where they are: every start is refused with false, whatever the folder.
 */
#include "platform/LeftoverRemoval.h"

TLeftoverRemoval::TLeftoverRemoval(const std::string& /*programDirectory*/) {}

TLeftoverRemoval::~TLeftoverRemoval() = default;

bool TLeftoverRemoval::Start(const std::string& /*directory*/, const std::string& /*keptFolderName*/)
{
    return false;
}
