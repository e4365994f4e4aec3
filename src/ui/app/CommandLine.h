#pragma once
// What the game's command line asks for: a file to open (a saved game or a picture), a topic
// of the help window alone (the desktop's help launchers), or the usage or the version
// (--help, --version). Options of the toolkit ("-platform xcb", "-style fusion") and their
// values are passed over, as are options the game does not know.
//
// The arguments are taken as the system gives them (ProgramArguments of the platform): on
// Windows from the wide command line, in UTF-8; on Linux as bytes, so that a file name that is
// no UTF-8 reaches the file system as it is.

#include <QString>
#include <string>
#include <string_view>
#include <vector>

struct TCommandLine {
    enum class TWish { Play, Usage, Version };
    std::string File;   // as given; empty when none
    int HelpTopic = 0;  // 0: none
    TWish Wish = TWish::Play;
};

inline constexpr const char* HelpTopicOption = "--help-topic";

// arguments: the program's own path first, then its arguments.
TCommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// A topic number of the help file: 1 to 99999, digits only; 0 for anything else.
int HelpTopicNumber(std::string_view text);

// What --help (the usage: the file argument, --help-topic) or --version prints. Needs the
// application object, whose program path the usage names.
QString CommandLineAnswer(TCommandLine::TWish wish);
// Shows it where the user who asked sees it, and gives the exit code: on the standard output;
// on Windows, where the game has no console, in a message box.
int AnswerCommandLine(TCommandLine::TWish wish, int argc, char** argv);
