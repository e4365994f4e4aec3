// The game's side of the memory benchmark: the game window as the player has it on a full-HD
// screen, shown and painted, then the picture named by the first argument loaded as a new
// game with a 30 x 30 grid and painted, as many times in a row as the second argument says
// (1 when it is left out), the event loop run between loads. Writes "loaded VmHWM=<peak
// resident kilobytes>" and ends.
#include "platform/FileReplacement.h"
#include "support/GameWindow.h"
#include "support/PeakMemory.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <unistd.h>

int main(int argc, char** argv)
{
    InstallPlatformFileReplacement();
    const int loads = argc == 3 ? std::atoi(argv[2]) : 1;
    if ((argc != 2 && argc != 3) || loads < 1) {
        std::fprintf(stderr, "usage: PictureLoadProbe PICTURE [LOADS]\n");
        return 2;
    }
    QApplication application(argc, argv);
    std::optional<TBenchGameWindow> window(std::in_place);
    for (int load = 0; load < loads; ++load) {
        window->LoadGameFromPicture(argv[1]);
        window->Settle();
        if (!window->ShowsPicture()) {
            std::fprintf(stderr, "the picture was not loaded\n");
            return 1;
        }
    }
    std::printf("loaded VmHWM=%ld\n", PeakResidentKilobytes());
    std::fflush(stdout);
    _exit(0);  // the teardown is not part of what is measured
}
