#pragma once
// Small file helpers of the hostile-file and fault tests: a scratch folder of the test's own
// under TMPDIR, removed with everything in it, and whole-file reads and writes.

#include "core/path/NativePath.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

namespace Reliability {
namespace fs = std::filesystem;

class TScratchFolder {
public:
    TScratchFolder()
    {
        // A new name of its own: create_directory is false for a name that exists already.
        std::error_code error;
        const fs::path base = fs::temp_directory_path(error);
        std::random_device random;
        for (int attempt = 0; attempt < 16 && Path_.empty() && !error; ++attempt) {
            const fs::path candidate = base / ("mosavel-test-" + std::to_string(random()) + std::to_string(random()));
            if (fs::create_directory(candidate, error))
                Path_ = candidate;
        }
    }
    ~TScratchFolder()
    {
        std::error_code ignored;
        fs::remove_all(Path_, ignored);
    }
    TScratchFolder(const TScratchFolder&) = delete;
    TScratchFolder& operator=(const TScratchFolder&) = delete;

    bool IsValid() const { return !Path_.empty(); }
    const fs::path& Path() const { return Path_; }
    // UTF-8, as the game hands paths to its files (a narrow string of the path would be in the
    // system's code page on Windows).
    std::string operator/(const std::string& name) const { return PathText(Path_ / NativePath(name)); }

private:
    fs::path Path_;
};

inline std::string ReadBytes(const std::string& path)
{
    std::ifstream in(NativePath(path), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

inline void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(NativePath(path), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<std::string> EntriesOf(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(PathText(entry.path().filename()));
    std::sort(names.begin(), names.end());
    return names;
}
}  // namespace Reliability
