#pragma once
// The length of a stored text as the player sees it: characters, not bytes. Texts are UTF-8;
// every byte that does not continue a character starts one, so a text that is not valid
// UTF-8 still counts each stray byte once and never more characters than bytes.

#include <cstddef>
#include <string_view>

size_t CountCharacters(std::string_view text);
