/*
 * Walks the arguments once, left to right, keeping the first file and the last help topic named.
 * An option in the table swallows the argument after it, so its value is not mistaken for a file.
 * A bad topic number becomes 0 and unknown options are dropped, with no error reported.
 */
#include "ui/app/CommandLine.h"

#include <algorithm>
#include <charconv>
#include <iterator>

namespace {
// The toolkit's options that take the next argument as their value.
const char* const ToolkitOptionsWithValue[] = {"-platform", "-platformpluginpath", "-platformtheme", "-plugin",
                                               "-qmljsdebugger", "-style", "-stylesheet", "-display",
                                               "-geometry", "-qwindowgeometry", "-title", "-qwindowtitle",
                                               "-qwindowicon", "-session", "-name"};

bool TakesValue(const std::string& option)
{
    // Either spelling, "-style" or "--style".
    const std::string single = option.rfind("--", 0) == 0 ? option.substr(1) : option;
    // The whole argument is compared, so "--style=fusion" matches no entry and the argument after
    // it is not skipped.
    return std::find(std::begin(ToolkitOptionsWithValue), std::end(ToolkitOptionsWithValue), single) !=
           std::end(ToolkitOptionsWithValue);
}

// A topic number of the help file: 1 to 99999, digits only.
int TopicNumber(const std::string& text)
{
    int topic = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, topic);
    // "12a" stops short of end and gives 0; a number too big for int sets error.
    return error == std::errc() && stop == end && !text.empty() && text[0] != '-' && topic >= 1 && topic <= 99999
               ? topic
               : 0;
}
}  // namespace

TCommandLine ParseCommandLine(const std::vector<std::string>& arguments)
{
    TCommandLine result;
    const std::string topicPrefix = std::string(HelpTopicOption) + "=";
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--") {
            // After "--" even a name starting with a dash is taken as the file; later arguments
            // are ignored.
            if (i + 1 < arguments.size() && result.File.empty())
                result.File = arguments[i + 1];
            break;
        }
        // Tested before the general dash branch, which would drop it as unknown.
        if (argument == HelpTopicOption) {
            if (i + 1 < arguments.size())
                result.HelpTopic = TopicNumber(arguments[++i]);
        } else if (argument.rfind(topicPrefix, 0) == 0) {
            result.HelpTopic = TopicNumber(argument.substr(topicPrefix.size()));
        } else if (!argument.empty() && argument[0] == '-') {
            // For "-style fusion", i moves onto "fusion" and the loop's own step passes it.
            if (TakesValue(argument))
                ++i;
        } else if (result.File.empty() && !argument.empty()) {
            result.File = argument;
        }
    }
    return result;
}
