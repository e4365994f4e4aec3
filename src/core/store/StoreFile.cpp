#include "core/store/StoreFile.h"

#include "core/error/Protocol.h"
#include "core/error/SystemError.h"
#include "core/path/NativePath.h"
#include "core/store/FileReplacement.h"

#include <cerrno>
#include <cstdio>
#include <system_error>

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
}  // namespace

bool StoreFile::PathExists(const std::string& path)
{
    return NativeFiles::KindOf(path) != TFileKind::Missing;
}

void StoreFile::RemoveReadOnly(const std::string& path)
{
    NativeFiles::AddOwnerWrite(path);
}

std::optional<std::string> StoreFile::ReadWhole(const std::string& path)
{
    if (!PathExists(path))
        return std::nullopt;
    errno = 0;
    TFileCloser file(OpenFile(path, "rb"));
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
    IFileReplacement* replacement = InstalledFileReplacement();
    if (replacement == nullptr)
        RaiseFileError("StoreFile::WriteWhole", "Cannot write file", path, SystemCode::NotSupported);
    const IFileReplacement::TOutcome outcome = replacement->ReplaceFile(path, bytes);
    if (outcome.Step != IFileReplacement::TStep::Done)
        RaiseFileError("StoreFile::WriteWhole",
                       outcome.Step == IFileReplacement::TStep::Create ? "Cannot create file" : "Cannot write file",
                       path, outcome.Code != 0 ? outcome.Code : SystemCode::InvalidFunction);
}
