// mosavel-thumbnailer [-s SIZE] GAME OUTPUT: writes the thumbnail of a saved game as PNG, for
// the desktop's file managers (share/thumbnailers/mosavel.thumbnailer). Exit code 0 with the
// picture written, 1 when the file holds no game or the PNG cannot be written, 2 for a wrong
// command line. Nothing is shown: failures go nowhere but to the exit code.
//
// The PNG is made in memory and written beside OUTPUT under a temporary name, synced and
// renamed over it (the game's durable replacement), so that a full disk or any other failed
// write leaves no truncated thumbnail behind, which a file manager would show as it is.
#include "core/error/SystemError.h"
#include "core/error/UserDialogs.h"
#include "platform/posix/DurableReplace.h"
#include "thumbnailer/GameThumbnail.h"
#include "thumbnailer/ThumbnailerLimits.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImageWriter>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

namespace {
constexpr int DefaultSize = 256;

// Answers every question with Cancel and every report with OK, unseen.
class TQuietUser : public IMessageBoxes, public IErrorDialog {
public:
    int ShowMessageBox(const std::string&, const std::string&, unsigned) override { return MessageBoxResult::Cancel; }
    void PlaySound(unsigned) override {}
    bool ShowError(const std::string&, const std::string&, bool*) override { return true; }
};

int Usage()
{
    std::fprintf(stderr, "usage: mosavel-thumbnailer [-s SIZE] GAME OUTPUT\n");
    return 2;
}
}  // namespace

int main(int argc, char** argv)
{
    ApplyThumbnailerLimits();

    int size = DefaultSize;
    int first = 1;
    if (argc > 2 && std::strcmp(argv[1], "-s") == 0) {
        const char* end = argv[2] + std::strlen(argv[2]);
        if (std::from_chars(argv[2], end, size).ptr != end || size < 1)
            return Usage();
        first = 3;
    }
    if (argc - first != 2)
        return Usage();
    const std::string game = argv[first];
    const std::string output = argv[first + 1];

    // No display: the thumbnailer draws offscreen, with the image and SVG plugins.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QGuiApplication application(qtArgc, qtArgv);
    TQuietUser user;
    InstallMessageBoxes(&user);
    InstallErrorDialog(&user);

    const TThumbnail thumbnail = DrawGameThumbnail(game, size);
    InstallErrorDialog(nullptr);
    InstallMessageBoxes(nullptr);
    if (thumbnail.Kind == TThumbnailKind::NoGame)
        return 1;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!QImageWriter(&buffer, "png").write(thumbnail.Image))
        return 1;
    // A link at OUTPUT is replaced itself: the file it leads to is none of the thumbnail's.
    TDurableTarget target;
    target.Path = output;
    const TDurableReplace written =
        ReplaceDurably(target, [&](int file) { return WriteAll(file, png.constData(), size_t(png.size())); });
    return written.Code == SystemCode::Success ? 0 : 1;
}
