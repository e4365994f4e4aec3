/*
 * One exact comparison decides, so empty text is false too.
 */
#include "core/store/BoolText.h"

bool TextToBool(std::string_view text)
{
    return text == "TRUE";
}
