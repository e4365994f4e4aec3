#pragma once
// Small file helpers of the hostile-file and fault tests: a scratch folder of the test's own
// under TMPDIR, removed with everything in it, and whole-file reads and writes.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/mosavel-test-XXXXXX";
        if (mkdtemp(pattern.data()) != nullptr)
            Path_ = pattern;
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
    std::string operator/(const std::string& name) const { return (Path_ / name).string(); }

private:
    fs::path Path_;
};

inline std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

inline void WriteBytes(const fs::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<std::string> EntriesOf(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}
}  // namespace Reliability
