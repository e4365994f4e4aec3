#pragma once
// A private folder for the files a fuzz target writes, made once per process under TMPDIR
// and removed at exit.

#include <string>

const std::string& FuzzFolder();
// Writes the bytes to a file of that name in the folder and returns its path.
std::string WriteFuzzFile(const std::string& name, const void* data, size_t size);
