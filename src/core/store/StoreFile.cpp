/*
 * Reads whole files into memory and passes whole-file writes to the installed replacement. A read
 * tells a missing name, which gives none, from a file that exists but cannot be opened or read,
 * which raises. Failures of both directions end in RaiseFileError, which joins the action, the
 * quoted path and the system's message.
 */
#include "core/store/StoreFile.h"

#include "core/error/Protocol.h"
#include "core/error/SystemError.h"
#include "core/path/NativePath.h"
#include "core/store/FileReplacement.h"

#include <cerrno>
#include <cstdio>
#include <system_error>

namespace {
// Closes the file on each way out of ReadWhole, raised failures included. Copying is forbidden
// because two closers would close one handle twice.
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
    // Cleared so that a failed open is not reported with the code of some earlier call.
    errno = 0;
    TFileCloser file(OpenFile(path, "rb"));
    if (file.Get() == nullptr)
        RaiseFileError("StoreFile::ReadWhole", "Cannot open file", path, CodeOf(errno));
    std::string bytes;
    // Room for the whole file at once: a game carrying its picture is tens of megabytes, which
    // growing by doubling would hold almost twice over. Only a hint, which a folder or a device
    // gives wrong (a folder's end lies at the largest offset there is); the read decides.
    constexpr long MaxReserved = long(256) << 20;
    if (std::fseek(file.Get(), 0, SEEK_END) == 0) {
        const long size = std::ftell(file.Get());
        // Without this the read would start at the end and give nothing. It also clears the error
        // flag, so a failed ftell does not count at the ferror test.
        std::rewind(file.Get());
        if (size > 0 && size <= MaxReserved)
            bytes.reserve(size_t(size));
    }
    errno = 0;
    char buffer[65536];
    // A short read means the end or an error, which ferror tells apart afterwards. A file of
    // exactly 65536 bytes takes a second read, which gives 0.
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
    // Any failed step but Create is worded as a write failure; one without a code is raised as
    // InvalidFunction.
    if (outcome.Step != IFileReplacement::TStep::Done)
        RaiseFileError("StoreFile::WriteWhole",
                       outcome.Step == IFileReplacement::TStep::Create ? "Cannot create file" : "Cannot write file",
                       path, outcome.Code != 0 ? outcome.Code : SystemCode::InvalidFunction);
}
