#pragma once
// The mail program's compose window.

#include <string>

// True: the compose window with address, subject and body is available on this system.
bool IsWindowsVersion5OrLater();
// Hands "mailto:" + address to the desktop's opener; the outcome is not looked at.
void OpenMailTo(const std::string& address);
// Opens the mail program's compose window filled with address, subject and body; true when
// that failed. Windows: a mailto address through the shell, every field percent-encoded
// UTF-8 (the 8-bit mail interface would lose what lies outside the code page); Linux:
// xdg-email.
bool SendMapiMail(const std::string& address, const std::string& subject, const std::string& body);
