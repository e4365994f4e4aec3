// mosavel-thumbnailer [-s SIZE] GAME OUTPUT: writes the thumbnail of a saved game as PNG, for
// the desktop's file managers (share/thumbnailers/mosavel.thumbnailer). Exit code 0 with the
// picture written, 1 when the file holds no game or the PNG cannot be written, 2 for a wrong
// command line. Nothing is shown: failures go nowhere but to the exit code.
#include "core/error/UserDialogs.h"
#include "thumbnailer/GameThumbnail.h"
#include "thumbnailer/ThumbnailerLimits.h"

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
    const QString output = QString::fromLocal8Bit(argv[first + 1]);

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
    QImageWriter writer(output, "png");
    return writer.write(thumbnail.Image) ? 0 : 1;
}
