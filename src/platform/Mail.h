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
// Opens the mail program's compose window (xdg-email) filled with address, subject and
// body; true when it could not be started. A started one that fails tells onFailure.
bool SendMapiMail(const std::string& address, const std::string& subject, const std::string& body,
                  TMailFailureHandler onFailure = {});
