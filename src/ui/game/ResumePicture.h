#pragma once
// The picture the game in progress carries, kept for the next start. The resume file is written
// after every change, so it does not hold the picture's bytes: they lie in a file of their own
// beside it (ResumePictureFileName: the section of a game file that carries its picture, and
// nothing else), written once for each picture, and the resume file notes which picture that
// is (its name, size and hash, in a section of its own). A resume file that notes a picture
// the file beside it does not hold cannot be resumed.

#include "core/game/CarriedPicture.h"

#include <memory>
#include <string>

class TStoredTextList;

// The resume file's side of it, on the thread that writes the resume file.
class TResumePicture {
public:
    // Before the resume file at resumePath is written from `list`: the picture's note goes into
    // the list, and the picture into the file beside unless it holds it already. Raises when
    // that file cannot be written.
    void Keep(const std::string& resumePath, const TCarriedPicture* picture, TStoredTextList& list);
    // After the resume file was written or removed: the file beside goes when no game needs it.
    void DropUnused(const std::string& resumePath, const TCarriedPicture* picture);

private:
    std::string Written;  // the hash of the picture the file beside holds, as far as known
    bool Known = false;   // false: whatever the file beside holds, it is written anew
};

// The file beside the resume file.
std::string ResumePicturePath(const std::string& resumePath);
// The picture a resume file's list notes, read from the file beside it and checked: none when
// the list notes none. Raises the damage of a carried picture when the file beside is missing,
// damaged or holds another picture.
std::shared_ptr<const TCarriedPicture> ReadResumePicture(const std::string& resumePath, TStoredTextList& list);
