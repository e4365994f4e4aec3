/*
 * Makes one temporary folder on first use and writes named files into it; a failure in either step
 * aborts the process.
 */
#include "support/FuzzFolder.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {
struct TFolder {
    std::string path;
    TFolder()
    {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/mosavel-fuzz-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) {
            std::perror("mkdtemp");
            std::abort();
        }
        path = pattern;
    }
    ~TFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};
}  // namespace

// The static's destructor removes the folder at a normal exit; abort skips it, so the files of an
// aborted run stay.
const std::string& FuzzFolder()
{
    static TFolder folder;
    return folder.path;
}

std::string WriteFuzzFile(const std::string& name, const void* data, size_t size)
{
    const std::string path = FuzzFolder() + "/" + name;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    // A failed open or write leaves the stream failed, so this one check covers both.
    if (!file.flush()) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::abort();
    }
    return path;
}
