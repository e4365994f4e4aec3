#pragma once
// The mailto address of a message: "mailto:" and the address, then the subject and body
// fields, every character outside the plain marks percent-encoded as UTF-8, so that no text
// can add fields of its own.

#include <string>

std::string MailtoAddress(const std::string& address, const std::string& subject, const std::string& body);
