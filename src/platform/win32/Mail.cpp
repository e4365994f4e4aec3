#include "platform/Mail.h"

#include "platform/LastError.h"
#include "platform/win32/Mailto.h"
#include "platform/win32/WideText.h"

#include <windows.h>
#include <shellapi.h>
#include <string_view>

namespace {
// Percent-encoding of UTF-8 bytes for a mailto address: letters, digits and the few marks
// that an address or a text may keep; everything else (above all "?", "&", "=", "%" and
// line breaks) is encoded, so that no text can add fields of its own to the message.
std::string EncodeMailtoPart(const std::string& text, const char* kept)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string encoded;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9')
                           || (byte != 0 && std::string_view(kept).find(c) != std::string_view::npos);
        if (plain) {
            encoded += c;
        } else {
            encoded += '%';
            encoded += digits[byte >> 4];
            encoded += digits[byte & 0x0F];
        }
    }
    return encoded;
}

bool OpenAddress(const std::string& address)
{
    const std::wstring wide = Wide(address);
    ClearLastErrors();
    SHELLEXECUTEINFOW request{};
    request.cbSize = sizeof request;
    request.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
    request.lpVerb = L"open";
    request.lpFile = wide.c_str();
    request.nShow = SW_SHOWNORMAL;
    const bool opened = ShellExecuteExW(&request) != FALSE;
    SetLastErrorFromSystem();
    return opened;
}

constexpr const char* AddressMarks = "@.-_+!$'*~";
constexpr const char* TextMarks = ".-_~!$'()*,;:@/";
}  // namespace

std::string MailtoAddress(const std::string& address, const std::string& subject, const std::string& body)
{
    std::string text = "mailto:" + EncodeMailtoPart(address, AddressMarks);
    const char* separator = "?";
    if (!subject.empty()) {
        text += std::string(separator) + "subject=" + EncodeMailtoPart(subject, TextMarks);
        separator = "&";
    }
    if (!body.empty())
        text += std::string(separator) + "body=" + EncodeMailtoPart(body, TextMarks);
    return text;
}

bool IsWindowsVersion5OrLater()
{
    // The version the system tells a program without a compatibility manifest entry: at
    // least 6.2 on every Windows since 8, so the test holds wherever the program runs.
    OSVERSIONINFOA version{};
    version.dwOSVersionInfoSize = sizeof(OSVERSIONINFOA);  // 148
    SetLastError(0);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    if (!GetVersionExA(&version))
        return false;
#pragma GCC diagnostic pop
    return version.dwMajorVersion >= 5;
}

void OpenMailTo(const std::string& address)
{
    OpenAddress(MailtoAddress(address, {}, {}));
}

bool SendMapiMail(const std::string& address, const std::string& subject, const std::string& body,
                  TMailFailureHandler /*onFailure*/)
{
    // The mail program's compose window through the mailto protocol, texts in UTF-8 (the
    // 8-bit mail interface loses every character outside the code page). The shell's answer
    // comes before the call returns, so no failure is left for onFailure.
    return !OpenAddress(MailtoAddress(address, subject, body));
}
