/*
 * Keeps a carried picture in a file next to the resume file and ties the two together by the
 * picture's hash. On a write, Keep runs before the resume file is saved and DropUnused after it,
 * so a saved note has its picture already in place. On a read, the hash in the note must match the
 * picture found beside it.
 */
#include "ui/game/ResumePicture.h"

#include "core/error/Protocol.h"
#include "core/game/GameFileKeys.h"
#include "core/path/PathText.h"
#include "core/store/IniStore.h"
#include "core/store/StoredTextList.h"
#include "platform/FileQueries.h"

namespace Key = GameFileKey;

std::string ResumePicturePath(const std::string& resumePath)
{
    return ExtractFilePath(resumePath) + ResumePictureFileName;
}

void TResumePicture::Keep(const std::string& resumePath, const TCarriedPicture* picture, TStoredTextList& list)
{
    if (!picture)
        return;
    // Both tests count: if A was written and saving B then failed, Written still names A but Known
    // is false, so a return to A writes it again.
    if (!Known || Written != picture->Sha256) {
        const std::string path = ResumePicturePath(resumePath);
        TStoredTextList beside(path);
        beside.IniFile = std::make_unique<TIniStore>(std::string());
        beside.IniFile->Rename(path);
        WriteCarriedPicture(beside, *picture);
        Known = false;  // a write that fails half way leaves the file unknown
        beside.IniFile->UpdateFile();
        Written = picture->Sha256;
        Known = true;
    }
    // Of these three entries ReadResumePicture compares only the hash.
    TStoredTextList::TSectionWriter note = list.SectionWriter(Key::ResumePictureSection);
    note.WriteText(Key::PictureFileName, picture->FileName);
    note.WriteInt(Key::PictureSize, int32_t(picture->Bytes.size()));
    note.WriteText(Key::PictureSha256, picture->Sha256);
}

void TResumePicture::DropUnused(const std::string& resumePath, const TCarriedPicture* picture)
{
    // Known with an empty Written means the file is gone, so later calls without a picture skip
    // the disk.
    if (picture || (Known && Written.empty()))
        return;
    const std::string path = ResumePicturePath(resumePath);
    // A failed removal changes neither field, so the next call without a picture tries again.
    if (!PathEntryExists(path) || RemovePath(path)) {
        Written.clear();
        Known = true;
    }
}

std::shared_ptr<const TCarriedPicture> ReadResumePicture(const std::string& resumePath, TStoredTextList& list)
{
    if (!list.IniFile || !list.IniFile->HasSection(Key::ResumePictureSection))
        return nullptr;
    const std::string sha = list.IniFile->ReadString(Key::ResumePictureSection, Key::PictureSha256, "");
    const std::string path = ResumePicturePath(resumePath);
    if (GetFileKind(path) != TFileKind::File)
        Raise("ReadResumePicture", CarriedPictureText::Damaged, path, "missing");
    TStoredTextList beside(path);
    beside.IniFile = std::make_unique<TIniStore>(path);  // raises what it cannot read
    std::shared_ptr<const TCarriedPicture> picture = ReadCarriedPicture(beside);
    // A stop between the two saves leaves an old note beside a new picture, which shows here as
    // differing hashes.
    if (!picture || picture->Sha256 != sha)
        Raise("ReadResumePicture", CarriedPictureText::Damaged, path, "another picture");
    return picture;
}
