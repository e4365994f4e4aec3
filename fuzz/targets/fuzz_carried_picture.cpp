// The picture a game file carries, of arbitrary bytes, read with its game and decoded as the
// game decodes it. Input: its first byte chooses the form, the rest is
//   form 0: the section's own text (after its header line), as a file may hold anything;
//   form 1: a picture's bytes, carried as a save writes them, then cut or changed at the place
//           the input's second and third bytes say, as a damaged file is.
// Either the game reads with its picture, the very bytes that were carried when nothing was
// changed, saves them again and reads them back the same, and the bytes decode at the board's
// size or fail with a picture's designed description; or the load is refused once with the
// designed damage. Anything else is a finding.
#include "core/error/Err.h"
#include "core/game/CarriedPicture.h"
#include "core/game/GameFileKeys.h"
#include "core/game/GameRecord.h"
#include "core/store/StoredTextList.h"
#include "core/text/Sha256.h"
#include "support/FuzzFolder.h"
#include "support/FuzzUser.h"
#include "support/OffscreenApplication.h"
#include "ui/picture/BoardPictures.h"
#include "ui/picture/PictureFile.h"

#include <QApplication>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {
QApplication* Application = nullptr;
FuzzUser* User = nullptr;

// The game of a 3 x 2 board that every input is the picture of.
const std::string GameText = "[MosavelGame]\r\nColumnsCount=7\r\nRowsCount=7\r\nLightGrid=FALSE\r\n"
                             "PictureTitle=/pictures/Lake.png\r\nResultedColumns=3\r\nResultedRows=2\r\n"
                             "MovesCount=1\r\nWrongMoves=0\r\n\r\n[Map]\r\nC0=1\r\nC1=0\r\n\r\n";

void Check(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "rule broken: %s (%s / %s)\n", what, Err.Description.c_str(), Err.Parameter2.c_str());
        std::abort();
    }
}

bool IsDesignedPictureFailure(const std::string& description)
{
    for (const char* designed : {PictureFailure::Empty, PictureFailure::Truncated, PictureFailure::UnknownFormat,
                                 PictureFailure::TooLarge, PictureFailure::CannotDecode, PictureTooSmall})
        if (description == designed)
            return true;
    return false;
}

bool Load(const std::string& path, TGameRecord& record)
{
    TStoredTextList list(path);
    list.OnLoad = TStoredTextListEvent(&record, &TGameRecord::Read);
    User->Clear();
    Err.Reset();
    return list.Load();
}

// The carried picture decoded for a small board, as a game load decodes it.
void Decode(const std::shared_ptr<const TCarriedPicture>& carried)
{
    TBoardPictureTarget target;
    target.MaxWidth = 120;
    target.MaxHeight = 90;
    target.PieceWidth = 20;
    target.PieceHeight = 20;
    target.StoredColumns = 3;
    target.StoredRows = 2;
    target.OriginalMaxWidth = 60;
    target.OriginalMaxHeight = 45;
    Err.Reset();
    try {
        const TBoardPictures pictures = DecodeBoardPictures(TPictureSource{"/pictures/Lake.png", carried}, target);
        Check(pictures.Board.size() == QSize(pictures.Columns * pictures.PieceWidth, pictures.Rows * pictures.PieceHeight),
              "a board of another size than its pieces");
        Check(pictures.PictureHash == carried->Sha256, "a carried picture's identity is not its hash");
    } catch (const TRaisedErr&) {
        Check(IsDesignedPictureFailure(Err.Description), "an undesigned failure of a carried picture's decode");
    }
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    Application = NewOffscreenApplication(argc, argv);
    User = new FuzzUser({"Failed to load file.", "Invalid limits.", "Invalid length.", GameHistoryText::CannotReadHistory});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::string file = GameText + "[MosavelPicture]\r\n";
    std::string carriedBytes;
    bool changed = true;
    if (data[0] % 2 == 0) {
        file += input;
    } else {
        // A section as a save writes it, of these bytes, then damaged where the input says.
        const size_t place = input.size() >= 2 ? (uint8_t(input[0]) << 8 | uint8_t(input[1])) : 0;
        carriedBytes = std::string(input.substr(std::min<size_t>(2, input.size())));
        if (carriedBytes.size() > 1 << 20)
            return 0;
        const std::string path = FuzzFolder() + "/written.mvg";
        TGameRecord written;
        written.PictureTitle = "/pictures/Lake.png";
        written.ResultedColumns = 3;
        written.ResultedRows = 2;
        written.CarriedPicture = CarryPicture("Lake.png", carriedBytes);
        TStoredTextList list(path);
        list.OnSave = TStoredTextListEvent(&written, &TGameRecord::Write);
        Check(list.Save(path, false), "a carried picture cannot be written");
        std::string text = list.IniFile->Text();
        const size_t section = text.find("[MosavelPicture]\r\n") + 18;
        std::string body = text.substr(section);
        const uint8_t how = data[0] >> 1;
        const size_t at = body.empty() ? 0 : place % body.size();
        if (how % 4 == 1)
            body.resize(at);  // cut short
        else if (how % 4 == 2)
            body[at] = char(body[at] ^ (how | 1));  // one byte changed
        else if (how % 4 == 3)
            body.erase(at, 1);  // one byte gone
        else
            changed = false;
        file += body;
    }
    const std::string path = WriteFuzzFile("game.mvg", file.data(), file.size());

    TGameRecord record;
    if (!Load(path, record)) {
        Check(changed, "a carried picture written whole does not read back");
        Check(User->descriptions == std::vector<std::string>{"Failed to load file."},
              "a damaged game file is not reported once");
        Check(Err.Description == CarriedPictureText::Damaged || Err.Description == GameRecordText::NoGameInFile,
              "an undesigned failure of a game carrying its picture");
        return 0;
    }
    if (!record.CarriedPicture) {
        Check(changed, "a carried picture written whole is not read");
        return 0;
    }
    const TCarriedPicture& carried = *record.CarriedPicture;
    Check(carried.Sha256 == Sha256Hex(carried.Bytes), "a carried picture read that is not its hash's");
    Check(carried.Bytes.size() <= size_t(GameFileLimit::MaxCarriedPictureBytes), "a carried picture beyond the limit");
    if (data[0] % 2 == 1 && !changed)
        Check(carried.Bytes == carriedBytes, "a carried picture reads back other bytes");

    // Saved again and read back: the same picture.
    const std::string again = FuzzFolder() + "/again.mvg";
    TStoredTextList list(again);
    list.OnSave = TStoredTextListEvent(&record, &TGameRecord::Write);
    Check(list.Save(again, false), "a carried picture that was read cannot be saved");
    TGameRecord readBack;
    Check(Load(again, readBack), "a saved carried picture does not load");
    Check(readBack.SameGame(record) && readBack.CarriedPicture->Bytes == carried.Bytes,
          "a saved carried picture reads back different");

    Decode(record.CarriedPicture);
    return 0;
}
