/*
 * Gives the whole test run one temporary home and offers helpers for files inside it. A global
 * test environment, registered while statics are initialised, creates the home and sets the
 * variables before the first test, and removes it all after the last. The helpers build on the
 * path stored then, so MakeFolder must not be called before the environment is set up.
 */
#include "TestHome.h"

#include "platform/FileReplacement.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <stdexcept>

namespace {
std::string HomePath;

class TestHomeEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // An unset, empty or relative TMPDIR falls back to /tmp. Tests change the current folder,
        // and a relative home would then point somewhere else.
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && base[0] == '/' ? base : "/tmp") + "/mosavel-platform-XXXXXX";
        // mkdtemp replaces the six X in place, so it needs the writable buffer.
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("cannot make the temporary home");
        HomePath = pattern;
        const struct {
            const char* variable;
            const char* folder;
        } layout[] = {
            {"HOME", ""},
            {"XDG_CONFIG_HOME", "/.config"},
            {"XDG_DATA_HOME", "/.local/share"},
            {"XDG_CACHE_HOME", "/.cache"},
            {"XDG_STATE_HOME", "/.local/state"},
            {"XDG_RUNTIME_DIR", "/run"},
            {"TMPDIR", "/tmp"},
        };
        for (const auto& entry : layout) {
            const std::string folder = HomePath + entry.folder;
            std::filesystem::create_directories(folder);
            setenv(entry.variable, folder.c_str(), 1);
        }
        // The XDG rules ask for a runtime folder that only its owner can enter.
        std::filesystem::permissions(HomePath + "/run", std::filesystem::perms::owner_all);
        unsetenv("XDG_CONFIG_DIRS");
        unsetenv("XDG_DATA_DIRS");
        InstallPlatformFileReplacement();
    }

    void TearDown() override
    {
        // Errors are ignored so that cleaning up cannot throw. Symbolic links are skipped below
        // because a change of permissions would follow them, perhaps out of the home.
        std::error_code ignored;
        // Tests leave read-only folders behind; make them removable first.
        for (auto it = std::filesystem::recursive_directory_iterator(HomePath, ignored);
             it != std::filesystem::recursive_directory_iterator(); it.increment(ignored))
            if (!it->is_symlink(ignored) && it->is_directory(ignored))
                std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                             std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(HomePath, ignored);
    }
};

// GoogleTest owns and deletes the environment; the variable exists only to have the registration
// run before main.
[[maybe_unused]] const auto* const Registered = ::testing::AddGlobalTestEnvironment(new TestHomeEnvironment);
}  // namespace

namespace TestHome {
const std::string& Path()
{
    return HomePath;
}

std::string MakeFolder(const std::string& name)
{
    const std::string folder = HomePath + "/work/" + name;
    // Using a name again wipes what an earlier user of it left there.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

void WriteFile(const std::string& path, const std::string& content)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << content;
    // A failed ASSERT leaves only this function: the test is marked as failed, but its remaining
    // lines still run.
    ASSERT_TRUE(file.good()) << "cannot write " << path;
}

std::string ReadFile(const std::string& path)
{
    // A file that cannot be opened reads as an empty text.
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}
}  // namespace TestHome
