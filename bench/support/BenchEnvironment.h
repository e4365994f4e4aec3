#pragma once
// Where the benchmarks find their programs and keep their inputs, and the screen they run on.

#include <string>
#include <vector>

// The folder of the running benchmark program, where the game and the probe programs are
// built too; with a trailing "/".
std::string BenchProgramFolder();

// The folder for the inputs the benchmarks make (pictures, game files), created when missing;
// with a trailing "/". Pictures are kept there between runs, since encoding them takes longer
// than measuring them.
std::string BenchInputFolder();

// The Qt platform of every measured window: offscreen, on one screen of 1920 x 1080 pixels,
// so that the game lays itself out as on a common full-HD desktop; `scale` times as many
// pixels each way for a run at that scale factor.
std::string FullScreenPlatform(int scale = 1);

// The environment of a child whose first paint ends it (the first-paint probe preloaded) on
// that screen.
std::vector<std::string> FirstPaintEnvironment();
