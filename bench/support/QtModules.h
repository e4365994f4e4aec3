#pragma once
// The Qt modules a program loads at its start, as the dynamic linker resolves its libraries:
// the start-up row's reference must link the same ones as the game.

#include <set>
#include <string>

// The module names ("Core", "Gui", "Widgets", ...) of the libQt6 libraries the program needs,
// directly or through another; throws std::runtime_error when they cannot be listed.
std::set<std::string> QtModulesOf(const std::string& program);

// The names, "Core Gui Widgets", for a message.
std::string ModuleList(const std::set<std::string>& modules);
