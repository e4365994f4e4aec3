#include "core/store/BoolText.h"

std::string_view BoolToText(bool value)
{
    return value ? "TRUE" : "FALSE";
}

bool TextToBool(std::string_view text)
{
    return text == "TRUE";
}
