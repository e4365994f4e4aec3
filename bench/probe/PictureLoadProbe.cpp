// The game's side of the memory benchmark: the game window as the player has it on a full-HD
// screen, shown and painted, then the picture named by the argument loaded as a new game with
// a 30 x 30 grid and painted. Writes "loaded VmHWM=<peak resident kilobytes>" and ends.
#include "platform/FileReplacement.h"
#include "support/GameWindow.h"
#include "support/PeakMemory.h"

#include "ui/game/TMosavelForm.h"

#include <QApplication>

#include <cstdio>
#include <optional>
#include <unistd.h>

int main(int argc, char** argv)
{
    InstallPlatformFileReplacement();
    if (argc != 2) {
        std::fprintf(stderr, "usage: PictureLoadProbe PICTURE\n");
        return 2;
    }
    QApplication application(argc, argv);
    std::optional<TBenchGameWindow> window(std::in_place);
    window->Form().LoadGameFromPicture(argv[1]);
    window->Settle();
    if (!window->Form().PuzzlePictureImage || window->Form().PuzzlePictureImage->isHidden()) {
        std::fprintf(stderr, "the picture was not loaded\n");
        return 1;
    }
    std::printf("loaded VmHWM=%ld\n", PeakResidentKilobytes());
    std::fflush(stdout);
    _exit(0);  // the teardown is not part of what is measured
}
