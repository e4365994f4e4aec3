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
    const std::filesystem::path folder = std::filesystem::path(BenchProgramFolder()).parent_path().parent_path() / "inputs";
    std::filesystem::create_directories(folder);
    return folder.string() + "/";
}

std::string FullScreenPlatform()
{
    const std::string config = BenchInputFolder() + "screen-1920x1080.json";
    if (!std::filesystem::exists(config)) {
        std::ofstream(config) << R"({"screens":[{"name":"Bench","x":0,"y":0,"width":1920,"height":1080,)"
                              << R"("logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})" << '\n';
    }
    return "offscreen:configfile=" + config;
}

std::vector<std::string> FirstPaintEnvironment()
{
    return {"QT_QPA_PLATFORM=" + FullScreenPlatform(), std::string("LD_PRELOAD=") + MOSAVEL_FIRST_PAINT_PROBE};
}
