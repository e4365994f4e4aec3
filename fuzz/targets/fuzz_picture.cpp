// Picture files of arbitrary bytes through the game's own loads: the board by piece size,
// then the original picture by piece count, as the game window calls them. Input: the file's
// extension, a line feed, then the file's bytes (no line feed in the first 9 bytes: the
// whole input is the file, named with ".img"); "@fifo" stands for the path of a FIFO, which
// a picture must never open (an open would block for good). A load either succeeds with a control of the
// promised size or fails with one of the designed descriptions; anything else is a finding.
#include "core/error/Err.h"
#include "ui/controls/BitmapImage.h"
#include "ui/picture/LoadPictureByPiece.h"
#include "ui/picture/PictureFile.h"
#include "support/FuzzFolder.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include <sys/stat.h>

namespace {
QApplication* Application = nullptr;
QWidget* Parent = nullptr;
TBitmapImage* Board = nullptr;
TBitmapImage* Original = nullptr;

void Check(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "rule broken: %s (%s)\n", what, Err.Description.c_str());
        std::abort();
    }
}

bool IsDesignedFailure(const std::string& description)
{
    for (const char* designed : {PictureFailure::NotFound, PictureFailure::CannotOpen, PictureFailure::Empty,
                                 PictureFailure::Truncated, PictureFailure::UnknownFormat, PictureFailure::TooLarge,
                                 PictureFailure::CannotDecode})
        if (description == designed)
            return true;
    return false;
}

std::string Fifo;

std::string WritePicture(std::string_view bytes)
{
    std::string text(bytes);
    for (size_t at = text.find("@fifo"); at != std::string::npos; at = text.find("@fifo", at + 1))
        text.replace(at, 5, Fifo);
    std::string_view input = text;
    std::string extension = "img";
    const size_t lineEnd = input.substr(0, 9).find('\n');
    if (lineEnd != std::string_view::npos) {
        extension = std::string(input.substr(0, lineEnd));
        input.remove_prefix(lineEnd + 1);
        for (char& c : extension)
            if (c == '/' || c == '\0')
                c = '_';
    }
    return WriteFuzzFile("picture." + extension, input.data(), input.size());
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"})
        setenv(name, FuzzFolder().c_str(), 1);
    // The decoders' warnings about broken files are expected by the thousand.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtFatalMsg) {
            std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
            std::abort();
        }
    });
    Application = new QApplication(*argc, *argv);
    Fifo = FuzzFolder() + "/fifo.png";
    if (mkfifo(Fifo.c_str(), 0600) != 0) {
        std::perror("mkfifo");
        std::abort();
    }
    Parent = new QWidget;
    Parent->resize(800, 600);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = WritePicture(std::string_view(reinterpret_cast<const char*>(data), size));
    Err.Reset();
    try {
        // The board area of a window of the smallest size, with pieces for a 7 by 7 grid.
        int32_t columns = 0, rows = 0;
        LoadPictureByPieceSize(Parent, 5, 20, Board, path, true, 420, 300, 60, 42, 30, 30, columns, rows);
        Check(columns >= 1 && columns <= 30 && rows >= 1 && rows <= 30, "a grid out of limits");
        Check(Board->width() == columns * 60 && Board->height() == rows * 42, "the board has the wrong size");
        LoadPictureByPieceCount(Parent, 5, 20, Original, path, true, 200, 150, columns, rows);
        Check(Original->width() % columns == 0 && Original->height() % rows == 0, "the original is cut wrong");
        Check(Original->width() <= 200 && Original->height() <= 150, "the original is larger than its box");
    } catch (const TRaisedErr&) {
        Check(IsDesignedFailure(Err.Description), "an undesigned failure");
    }
    // The replaced controls are freed by the event loop, as in the game.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
