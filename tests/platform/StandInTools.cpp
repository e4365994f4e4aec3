/*
 * Writes small shell scripts into a folder at the head of PATH, so that the code under test starts
 * them in place of the real tools. The scripts report through record files beside them, which the
 * reading methods poll for and split into lines. Every object uses the same folder and empties it
 * on construction, so a second one removes the scripts of the first.
 */
#include "StandInTools.h"

#include "TestHome.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>

StandInTools::StandInTools()
{
    ToolFolder = TestHome::MakeFolder("tools");
    const char* path = std::getenv("PATH");
    SavedPath = path ? path : "";
    setenv("PATH", (ToolFolder + ":" + SavedPath).c_str(), 1);
}

StandInTools::~StandInTools()
{
    setenv("PATH", SavedPath.c_str(), 1);
}

void StandInTools::Add(const std::string& tool, int status)
{
    const std::string script = ToolFolder + "/" + tool;
    const std::string record = script + ".record";
    TestHome::WriteFile(script, "#!/bin/sh\n"
                                "{ pwd; for argument in \"$@\"; do printf '%s\\n' \"$argument\"; done; } > '"
                                    + record + ".part'\n"
                                "/bin/mv '" + record + ".part' '" + record + "'\n"
                                "exit " + std::to_string(status) + "\n");
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
}

void StandInTools::HideSystemTools()
{
    setenv("PATH", ToolFolder.c_str(), 1);
}

std::vector<std::string> StandInTools::Record(const std::string& tool) const
{
    const std::string path = ToolFolder + "/" + tool + ".record";
    std::vector<std::string> lines;
    if (!std::filesystem::exists(path))
        return lines;
    std::istringstream content(TestHome::ReadFile(path));
    // An empty argument stays as an empty line; one with line breaks fills several.
    for (std::string line; std::getline(content, line);)
        lines.push_back(line);
    return lines;
}

std::vector<std::string> StandInTools::WaitForRecord(const std::string& tool) const
{
    // When time runs out the result is simply empty, and the caller's comparison fails.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!std::filesystem::exists(ToolFolder + "/" + tool + ".record") && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return Record(tool);
}
