/*
 * Derives the benchmarks' paths from the running executable and describes the screen they run on.
 * The calls build on each other: the child's environment needs the platform string, whose screen
 * file lies in the input folder, found from the program folder.
 */
#include "BenchEnvironment.h"

#include <filesystem>
#include <fstream>

#ifndef MOSAVEL_FIRST_PAINT_PROBE
#error "the build names the first-paint probe library"
#endif

std::string BenchProgramFolder()
{
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().string() + "/";
}

std::string BenchInputFolder()
{
    // The trailing slash counts as a level, so the first parent_path only drops it: /b/bench/
    // leads to /b/inputs.
    const std::filesystem::path folder = std::filesystem::path(BenchProgramFolder()).parent_path().parent_path() / "inputs";
    std::filesystem::create_directories(folder);
    return folder.string() + "/";
}

std::string FullScreenPlatform(int scale)
{
    const std::string width = std::to_string(1920 * scale), height = std::to_string(1080 * scale);
    const std::string config = BenchInputFolder() + "screen-" + width + "x" + height + ".json";
    // An existing file is used as it is, so a changed layout needs another file name.
    if (!std::filesystem::exists(config)) {
        std::ofstream(config) << R"({"screens":[{"name":"Bench","x":0,"y":0,"width":)" << width
                              << R"(,"height":)" << height << R"(,"logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})"
                              << '\n';
    }
    return "offscreen:configfile=" + config;
}

std::vector<std::string> FirstPaintEnvironment()
{
    return {"QT_QPA_PLATFORM=" + FullScreenPlatform(), std::string("LD_PRELOAD=") + MOSAVEL_FIRST_PAINT_PROBE};
}
