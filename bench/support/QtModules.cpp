/*
 * Runs ldd on a program and reduces its listing to a sorted set of Qt 6 module names without
 * repeats, so that two programs' sets can be compared and joined into a message.
 */
#include "QtModules.h"

#include <cstdio>
#include <memory>
#include <regex>
#include <stdexcept>

std::set<std::string> QtModulesOf(const std::string& program)
{
    // ldd lists what the loader maps for the program, whatever linked it in.
    const std::string command = "ldd '" + program + "' 2>/dev/null";
    std::unique_ptr<FILE, int (*)(FILE*)> listing(popen(command.c_str(), "r"), pclose);
    if (!listing)
        throw std::runtime_error("cannot run ldd on " + program);
    // The group takes what stands between "libQt6" and ".so": "libQt6Core.so.6" gives "Core".
    static const std::regex QtLibrary(R"(libQt6(\w+)\.so)");
    std::set<std::string> modules;
    char line[1024];
    while (std::fgets(line, sizeof line, listing.get()))
        if (std::cmatch found; std::regex_search(line, found, QtLibrary))
            modules.insert(found[1].str());
    // A failure of ldd itself ends here too, since popen succeeds once the shell starts.
    if (modules.empty())
        throw std::runtime_error("ldd names no Qt library of " + program);
    return modules;
}

std::string ModuleList(const std::set<std::string>& modules)
{
    std::string text;
    for (const std::string& module : modules)
        text += (text.empty() ? "" : " ") + module;
    return text;
}
