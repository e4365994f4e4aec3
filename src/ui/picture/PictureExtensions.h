#pragma once
// The file patterns of every installed picture decoder, as one text: for each decoder (one per
// MIME type that Qt's image readers decode) its patterns joined by ";" and followed by ";",
// for example "*.bmp;*.dib;*.gif;*.jpg;*.jpeg;*.jpe;". Empty when no decoder is installed.
// Never fails to its caller: a failure is stamped and dropped, and the text built so far
// returned.

#include <string>

std::string GetPictureExtensionsAsFilter();
