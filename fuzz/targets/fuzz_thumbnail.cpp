// The thumbnailer on game files of arbitrary bytes (the game files' corpus): a file that
// holds no game gets nothing; one that does gets the icon when its picture is gone, and a
// drawn board within the asked size once its picture names a real picture.
#include "core/error/Err.h"
#include "core/game/GameFileKeys.h"
#include "core/game/GameHistory.h"
#include "core/store/StoredTextList.h"
#include "support/FuzzFolder.h"
#include "support/FuzzUser.h"
#include "support/OffscreenApplication.h"
#include "thumbnailer/GameThumbnail.h"

#include <QImage>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {
FuzzUser* User = nullptr;
std::string Picture;
constexpr int Size = 48;

void Check(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "rule broken: %s\n", what);
        std::abort();
    }
}

bool WithinSize(const QImage& image)
{
    return !image.isNull() && image.width() <= Size && image.height() <= Size;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    NewOffscreenApplication(argc, argv);
    User = new FuzzUser({"Invalid limits.", "Invalid length.", "Failed to load file.", GameHistoryText::CannotReadHistory});
    Picture = FuzzFolder() + "/picture.png";
    QImage picture(90, 60, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    Check(picture.save(QString::fromStdString(Picture), "PNG"), "the picture cannot be written");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = WriteFuzzFile("game.mvg", data, size);
    Err.Reset();
    const TThumbnail thumbnail = DrawGameThumbnail(path, Size);
    if (thumbnail.Kind == TThumbnailKind::NoGame) {
        Check(thumbnail.Image.isNull(), "no game, yet a picture");
        return 0;
    }
    Check(WithinSize(thumbnail.Image), "a thumbnail beyond the asked size");

    // The same game on a picture that exists is drawn as a board.
    TStoredTextList list(path);
    if (!list.Load())
        return 0;
    list.WriteText(GameFileKey::GameSection, GameFileKey::PictureTitle, Picture);
    if (!list.Save(false))
        return 0;
    const TThumbnail drawn = DrawGameThumbnail(path, Size);
    Check(drawn.Kind == TThumbnailKind::Board, "a game on a real picture is not drawn");
    Check(WithinSize(drawn.Image), "a board beyond the asked size");
    return 0;
}
