/*
 * Tries each candidate in turn and returns at the first hit; a miss still returns the recorded
 * name, with Found false.
 */
#include "ui/picture/GamePicture.h"

#include "core/game/CarriedPicture.h"
#include "platform/FileQueries.h"

TGamePicture FindGamePicture(const TGameRecord& record, const std::string& gameFile)
{
    TGamePicture found;
    found.PictureTitle = record.PictureTitle;
    if (record.CarriedPicture && IsPictureOf(*record.CarriedPicture, record.PictureTitle)) {
        found.Source = {record.PictureTitle, record.CarriedPicture};
        found.Found = true;
        return found;
    }
    // Whatever exists under the recorded name ends the search, even if it is no regular file,
    // whereas the candidate beside the game must be a TFileKind::File.
    if (GetFileKind(record.PictureTitle) != TFileKind::Missing) {
        found.Source = {record.PictureTitle, nullptr};
        found.Found = true;
        return found;
    }
    if (gameFile.empty())
        return found;
    found.Beside = PictureBesideGame(record.PictureTitle, gameFile);
    if (!found.Beside.empty() && found.Beside != record.PictureTitle && GetFileKind(found.Beside) == TFileKind::File) {
        found.Source = {found.Beside, nullptr};
        found.PictureTitle = found.Beside;
        found.Found = true;
    }
    return found;
}
