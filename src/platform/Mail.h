#pragma once
// The mail program's compose window. Neither call waits for the program it starts.

#include <cstdint>
#include <functional>
#include <string>

// Told of a mail program that was started but failed (the system code), on a thread of its own.
using TMailFailureHandler = std::function<void(int32_t code)>;

// True: the compose window with address, subject and body is available on this system.
bool IsWindowsVersion5OrLater();
// Hands "mailto:" + address to the desktop's opener; the outcome is not looked at.
void OpenMailTo(const std::string& address);
// Opens the mail program's compose window filled with address, subject and body; true when
// it could not be started. A started one that fails tells onFailure. Windows: a mailto
// address through the shell, every field percent-encoded UTF-8 (the 8-bit mail interface
// would lose what lies outside the code page), whose failures are known at once; Linux:
// xdg-email.
bool SendMapiMail(const std::string& address, const std::string& subject, const std::string& body,
                  TMailFailureHandler onFailure = {});
