/*
 * SetUp passes each variable through SetVariable, which records the earlier value before
 * overwriting it, and TearDown replays that record before it deletes the folder tree. Root and
 * Home are empty until SetUp has run, so a derived fixture calls this SetUp first in its own and
 * this TearDown last. ReadFile and WriteFile work in binary, which lets tests compare line ends
 * byte for byte.
 */
#pragma once
// A fresh user for the installer's tests: HOME, the XDG folders and TMPDIR point into a new
// temporary folder for the test's lifetime, so that nothing reaches the real desktop, menu
// or registry file. The old values come back afterwards.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <optional>
#include <string>

class InstallerFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the final name over the six X's, so it needs a writable string, and Root
        // is taken from it only afterwards.
        std::string pattern = (std::filesystem::temp_directory_path() / "mosavel-installer-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        Root = pattern;
        Home = Root / "home";
        std::filesystem::create_directories(Home);
        std::filesystem::create_directories(Root / "runtime");
        std::filesystem::create_directories(Root / "tmp");
        SetVariable("HOME", Home);
        SetVariable("XDG_CONFIG_HOME", Home / ".config");
        SetVariable("XDG_DATA_HOME", Home / ".local/share");
        SetVariable("XDG_CACHE_HOME", Home / ".cache");
        SetVariable("XDG_STATE_HOME", Home / ".local/state");
        SetVariable("XDG_RUNTIME_DIR", Root / "runtime");
        SetVariable("TMPDIR", Root / "tmp");
    }

    void TearDown() override
    {
        for (const auto& [name, value] : Saved) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
        std::error_code ignored;
        std::filesystem::remove_all(Root, ignored);
    }

    static std::string ReadFile(const std::filesystem::path& path)
    {
        // A file that can't be opened reads as an empty string, just like an empty file.
        std::ifstream file(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

    static void WriteFile(const std::filesystem::path& path, const std::string& content)
    {
        std::ofstream(path, std::ios::binary) << content;
    }

    std::filesystem::path Root;
    std::filesystem::path Home;

private:
    void SetVariable(const std::string& name, const std::filesystem::path& value)
    {
        // Only the first value is kept; a second call for the same name would otherwise record the
        // test's own value as the old one.
        if (!Saved.count(name)) {
            const char* old = std::getenv(name.c_str());
            Saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        setenv(name.c_str(), value.c_str(), 1);
    }

    std::map<std::string, std::optional<std::string>> Saved;
};
