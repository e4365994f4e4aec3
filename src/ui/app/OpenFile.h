#pragma once
// Files handed to the game from outside (its command line, a second start): a saved game is
// loaded, a picture starts a new game, each with the save question of a modified game first;
// what fails is reported as the menu commands report it.

#include <string>

class TMosavelForm;

void OpenFileInGame(TMosavelForm& window, const std::string& fileName);

// Shows the window, restores it when minimised, and brings it to the front.
void BringWindowToFront(TMosavelForm& window);
