#include "platform/Mail.h"

#include "core/error/SystemError.h"
#include "platform/posix/DesktopTool.h"

bool IsWindowsVersion5OrLater()
{
    return true;
}

void OpenMailTo(const std::string& address)
{
    StartDesktopTool("xdg-open", {"mailto:" + address}, {});
}

bool SendMapiMail(const std::string& address, const std::string& subject, const std::string& body,
                  TMailFailureHandler onFailure)
{
    // "--to" takes the next argument whatever it looks like, so an address cannot pass for
    // an option; empty texts are left out because xdg-email refuses them.
    std::vector<std::string> arguments = {"--utf8"};
    if (!address.empty())
        arguments.insert(arguments.end(), {"--to", address});
    if (!subject.empty())
        arguments.insert(arguments.end(), {"--subject", subject});
    if (!body.empty())
        arguments.insert(arguments.end(), {"--body", body});
    return StartDesktopTool("xdg-email", arguments, {}, std::move(onFailure)) != SystemCode::Success;
}
