#pragma once
// The whole test program runs with HOME, the XDG folders and TMPDIR inside one fresh
// temporary folder, so that no test reads or writes the real home, desktop or menus.

#include <string>

namespace TestHome {
// The temporary home folder, without trailing delimiter.
const std::string& Path();
// A fresh empty folder inside the temporary home, for one test.
std::string MakeFolder(const std::string& name);
// Writes a file whole; the test fails when it cannot.
void WriteFile(const std::string& path, const std::string& content);
std::string ReadFile(const std::string& path);
}  // namespace TestHome
