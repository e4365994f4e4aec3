#include "platform/FileReplacement.h"

#include "platform/FileLock.h"
#include "platform/win32/WideText.h"

#include <random>
#include <windows.h>
// windows.h names its ReplaceFileW call ReplaceFile, the name of the core's interface method.
#undef ReplaceFile

#include "core/store/FileReplacement.h"

namespace {
// Where the bytes for a symbolic link go: through it to its file, so that the link stays.
std::wstring FinalPath(const std::wstring& path)
{
    HANDLE file = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return path;
    std::wstring final(32768, L'\0');
    const DWORD length = GetFinalPathNameByHandleW(file, final.data(), static_cast<DWORD>(final.size()), 0);
    CloseHandle(file);
    if (length == 0 || length >= final.size())
        return path;
    final.resize(length);
    // GetFinalPathNameByHandleW gives the extended form; a plain path stays plain.
    if (final.rfind(L"\\\\?\\UNC\\", 0) == 0 && path.rfind(L"\\\\?\\", 0) != 0)
        return L"\\\\" + final.substr(8);
    if (final.rfind(L"\\\\?\\", 0) == 0 && path.rfind(L"\\\\?\\", 0) != 0)
        return final.substr(4);
    return final;
}

// A short name of its own in the target's folder (21 characters), so that it fits beside a
// target of the longest name the file system takes.
std::wstring TemporaryBeside(const std::wstring& target)
{
    static std::mt19937_64 generator{std::random_device{}()};
    wchar_t name[32];
    wsprintfW(name, L".%08lx%08lx.tmp", static_cast<unsigned long>(generator() & 0xFFFFFFFFu),
              static_cast<unsigned long>(generator() & 0xFFFFFFFFu));
    const auto slash = target.find_last_of(L"\\/");
    return (slash == std::wstring::npos ? std::wstring() : target.substr(0, slash + 1)) + name;
}

// A temporary file beside the target, written, flushed to the disk and moved over the target
// with the write-through flag; on any failure the temporary file goes and the target is as it
// was.
class TWindowsFileReplacement : public IFileReplacement {
public:
    TOutcome ReplaceFile(const std::string& path, std::string_view bytes) override
    {
        const std::wstring target = FinalPath(FileCallPath(path));
        const DWORD oldAttributes = GetFileAttributesW(target.c_str());
        std::wstring temporary;
        HANDLE file = INVALID_HANDLE_VALUE;
        for (int attempt = 0; attempt < 8 && file == INVALID_HANDLE_VALUE; ++attempt) {
            temporary = TemporaryBeside(target);
            file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
            if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS)
                break;
        }
        if (file == INVALID_HANDLE_VALUE)
            return {TStep::Create, static_cast<int32_t>(GetLastError())};

        DWORD code = ERROR_SUCCESS;
        const char* data = bytes.data();
        size_t left = bytes.size();
        while (left > 0 && code == ERROR_SUCCESS) {
            const DWORD chunk = left > 0x10000000 ? 0x10000000 : static_cast<DWORD>(left);
            DWORD written = 0;
            if (!WriteFile(file, data, chunk, &written, nullptr) || written == 0)
                code = written == 0 && GetLastError() == ERROR_SUCCESS ? ERROR_DISK_FULL : GetLastError();
            data += written;
            left -= written;
        }
        if (code == ERROR_SUCCESS && !FlushFileBuffers(file))
            code = GetLastError();
        if (!CloseHandle(file) && code == ERROR_SUCCESS)
            code = GetLastError();
        // The replaced file's hidden and system marks stay with the name.
        if (code == ERROR_SUCCESS && oldAttributes != INVALID_FILE_ATTRIBUTES
            && (oldAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
            SetFileAttributesW(temporary.c_str(), oldAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
        if (code == ERROR_SUCCESS
            && !MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            code = GetLastError();
        if (code != ERROR_SUCCESS) {
            DeleteFileW(temporary.c_str());
            return {TStep::Write, static_cast<int32_t>(code)};
        }
        return {TStep::Done, 0};
    }
};
}  // namespace

void InstallPlatformFileReplacement()
{
    static TWindowsFileReplacement replacement;
    InstallFileReplacement(&replacement);
    InstallPlatformFileLock();
}
