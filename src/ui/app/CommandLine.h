#pragma once
// What the game's command line asks for: a file to open (a saved game or a picture), or a
// topic of the help window alone (the desktop's help launchers). Options of the toolkit
// ("-platform xcb", "-style fusion") and their values are passed over, as are options the
// game does not know.

#include <string>
#include <vector>

struct TCommandLine {
    std::string File;   // as given; empty when none
    int HelpTopic = 0;  // 0: none
};

inline constexpr const char* HelpTopicOption = "--help-topic";

// arguments: the arguments after the program's own path.
TCommandLine ParseCommandLine(const std::vector<std::string>& arguments);
