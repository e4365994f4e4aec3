#pragma once
// Where a game read from a file takes its picture from, in one order wherever a game is opened
// (a game file, the resume file, the thumbnailer):
// 1. the bytes the file carries, when they are the picture the game names: the picture the
//    game was played on, whatever the file of that name holds now or whether it is there;
// 2. the file the game names, when there is one;
// 3. a file of that name in the game file's folder: a game and its picture copied to another
//    machine together, where the game names the picture by a path of the first one.

#include "core/game/GameRecord.h"
#include "ui/picture/BoardPictures.h"

#include <string>

struct TGamePicture {
    TPictureSource Source;    // what to decode; Found false: nothing
    std::string PictureTitle;  // the picture the game names from here: its own, or the one beside
    std::string Beside;        // the file looked for beside the game file; empty when none was
    bool Found = false;
};

// gameFile: the game file the record was read from; empty when there is none to look beside.
TGamePicture FindGamePicture(const TGameRecord& record, const std::string& gameFile);
