#include "core/store/StoreFile.h"

#include "core/error/Protocol.h"
#include "core/error/SystemError.h"
#include "core/path/NativePath.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <random>
#include <system_error>

namespace fs = std::filesystem;

namespace {
class TFileCloser {
public:
    explicit TFileCloser(std::FILE* file) : File_(file) {}
    ~TFileCloser()
    {
        if (File_ != nullptr)
            std::fclose(File_);
    }
    TFileCloser(const TFileCloser&) = delete;
    TFileCloser& operator=(const TFileCloser&) = delete;
    std::FILE* Get() const { return File_; }
    // Closes now and tells whether the close (and its final flush) succeeded.
    bool Close()
    {
        std::FILE* file = File_;
        File_ = nullptr;
        return std::fclose(file) == 0;
    }

private:
    std::FILE* File_;
};

int32_t CodeOf(int errorNumber)
{
    return SystemCodeFromErrorCode(std::error_code(errorNumber, std::generic_category()));
}

[[noreturn]] void RaiseFileError(std::string_view function, const char* action, const std::string& path,
                                 int32_t code)
{
    Raise(function, std::string(action) + " \"" + path + "\". " + SysErrorMessage(code), path, {}, code);
}

// A name beside the target that no other save uses at the same time.
fs::path TemporaryNameBeside(const fs::path& target)
{
    static std::mt19937_64 generator{std::random_device{}()};
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, ".%016llx.tmp", static_cast<unsigned long long>(generator()));
    fs::path name = target;
    name += suffix;
    return name;
}

// Where the bytes for a symbolic link go: through it to its file, so that the link stays. A
// link that leads nowhere is replaced itself.
fs::path LinkedFile(const std::string& link)
{
    std::error_code error;
    fs::path resolved = fs::canonical(NativePath(link), error);
    return error ? NativePath(link) : resolved;
}
}  // namespace

bool StoreFile::PathExists(const std::string& path)
{
    std::error_code error;
    return !path.empty() && fs::exists(NativePath(path), error);
}

void StoreFile::RemoveReadOnly(const std::string& path)
{
    std::error_code error;
    const fs::file_status status = fs::status(NativePath(path), error);
    if (error || !fs::exists(status))
        return;
    if ((status.permissions() & fs::perms::owner_write) == fs::perms::none)
        fs::permissions(NativePath(path), fs::perms::owner_write, fs::perm_options::add, error);
}

std::optional<std::string> StoreFile::ReadWhole(const std::string& path)
{
    if (!PathExists(path))
        return std::nullopt;
    errno = 0;
    TFileCloser file(OpenFile(NativePath(path), "rb"));
    if (file.Get() == nullptr)
        RaiseFileError("StoreFile::ReadWhole", "Cannot open file", path, CodeOf(errno));
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const size_t read = std::fread(buffer, 1, sizeof buffer, file.Get());
        bytes.append(buffer, read);
        if (read < sizeof buffer)
            break;
    }
    if (std::ferror(file.Get()))
        RaiseFileError("StoreFile::ReadWhole", "Cannot read file", path, CodeOf(errno != 0 ? errno : EIO));
    return bytes;
}

void StoreFile::WriteWhole(const std::string& path, std::string_view bytes)
{
    // One look at the name tells a link, an old file whose permissions the new one takes
    // (its read-only state already cleared) or nothing.
    std::error_code ignored;
    fs::path target = NativePath(path);
    fs::file_status old = fs::symlink_status(target, ignored);
    if (fs::is_symlink(old)) {
        target = LinkedFile(path);
        old = fs::status(target, ignored);
    }

    fs::path temporary;
    std::FILE* opened = nullptr;
    for (int attempt = 0; attempt < 8 && opened == nullptr; ++attempt) {
        temporary = TemporaryNameBeside(target);
        errno = 0;
        opened = OpenFile(temporary, "wbx");
        if (opened == nullptr && errno != EEXIST)
            break;
    }
    if (opened == nullptr)
        RaiseFileError("StoreFile::WriteWhole", "Cannot create file", path, CodeOf(errno != 0 ? errno : EEXIST));

    TFileCloser file(opened);
    const auto failWith = [&](int errorNumber) {
        fs::remove(temporary, ignored);
        RaiseFileError("StoreFile::WriteWhole", "Cannot write file", path, CodeOf(errorNumber != 0 ? errorNumber : EIO));
    };
    // Unbuffered, the text goes to the file in one write call instead of a copy per buffer.
    errno = 0;
    if (std::setvbuf(file.Get(), nullptr, _IONBF, 0) != 0 ||
        std::fwrite(bytes.data(), 1, bytes.size(), file.Get()) != bytes.size() || std::fflush(file.Get()) != 0)
        failWith(errno);
    errno = 0;
    if (!file.Close())
        failWith(errno);

    if (fs::is_regular_file(old))
        fs::permissions(temporary, old.permissions(), ignored);

    std::error_code renamed;
    fs::rename(temporary, target, renamed);
    if (renamed) {
        fs::remove(temporary, ignored);
        RaiseFileError("StoreFile::WriteWhole", "Cannot write file", path, SystemCodeFromErrorCode(renamed));
    }
}
