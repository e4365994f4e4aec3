#include "platform/Links.h"

#include "core/error/Protocol.h"
#include "core/path/PathText.h"
#include "platform/Files.h"
#include "platform/LastError.h"
#include "platform/Paths.h"
#include "platform/win32/Com.h"
#include "platform/win32/WideText.h"

#include <windows.h>
#include <objbase.h>
#include <shellapi.h>
#include <shlguid.h>
#include <shobjidl.h>

namespace {
// The two interfaces of one shell link object, released on every way out.
struct TShellLinkInterfaces {
    IShellLinkW* Link = nullptr;
    IPersistFile* File = nullptr;
    ~TShellLinkInterfaces()
    {
        if (File)
            File->Release();
        if (Link)
            Link->Release();
    }
};

void RaiseIfFailed(HRESULT result, const char* description, const std::string& linkFilePath)
{
    // 0x800704C7, the cancelled operation, counts as no failure, as the code test says.
    if (FAILED(result) && static_cast<uint32_t>(result) != 0x800704C7u)
        Raise("TLinkFile::Save", description, linkFilePath, {}, static_cast<int32_t>(result));
}

std::wstring WideOrRaise(const std::string& text, const std::string& linkFilePath)
{
    std::wstring wide;
    if (!WideFromUtf8(text, wide))
        Raise("TLinkFile::Save", "Failed to convert to unicode.", linkFilePath, {}, SetLastErrorFromSystem());
    return wide;
}

// A name beside the link for writing it first, so that a link is replaced whole or not at
// all. It ends in .tmp, which the desktop does not show as a link.
std::wstring TemporaryBeside(const std::wstring& linkPath)
{
    wchar_t suffix[32];
    wsprintfW(suffix, L".%08lx.tmp", static_cast<unsigned long>(GetTickCount() ^ GetCurrentProcessId()));
    return linkPath + suffix;
}
}  // namespace

std::string GetLinkExtension(const std::string& targetPath)
{
    std::wstring wide;
    if (!WideFromUtf8(targetPath, wide))
        return ".lnk";
    const DWORD_PTR type = SHGetFileInfoW(wide.c_str(), 0, nullptr, 0, SHGFI_EXETYPE);
    // "MZ" with a zero high word: an MS-DOS program, whose links are .pif files. Wine gives
    // the two letters in the other order.
    return type == 0x5A4D || type == 0x4D5A ? ".pif" : ".lnk";
}

bool TLinkFile::Save(const std::string& linkFilePath, bool overwrite)
{
    return PassUp("TLinkFile::Save", [&] {
        ReferencePath = GetFullPath(ReferencePath);
        if (IsLinkFile(ReferencePath))
            Raise("TLinkFile::Save", "This operating system does not support chained links.", linkFilePath, {}, 0);
        if (PathExists(linkFilePath) && !overwrite)
            return false;

        // Every text reaches the link object whole, whatever the user's code page.
        const std::wstring reference = WideOrRaise(ReferencePath, linkFilePath);
        const std::wstring working = WideOrRaise(GetFullPath(WorkingPath), linkFilePath);
        const std::wstring arguments = WideOrRaise(Arguments, linkFilePath);
        const std::wstring description = WideOrRaise(Description, linkFilePath);
        const std::wstring icon = WideOrRaise(GetFullPath(IconPath), linkFilePath);
        const std::wstring linkPath = WideOrRaise(GetFullPath(linkFilePath), linkFilePath);

        TComScope com;
        TShellLinkInterfaces shell;
        ClearLastErrors();
        RaiseIfFailed(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                       reinterpret_cast<void**>(&shell.Link)),
                      "Failed to initialize instance.", linkFilePath);
        RaiseIfFailed(shell.Link->SetPath(reference.c_str()), "Failed to set reference path.", linkFilePath);
        RaiseIfFailed(shell.Link->SetWorkingDirectory(working.c_str()), "Failed to set working path.", linkFilePath);
        RaiseIfFailed(shell.Link->SetArguments(arguments.c_str()), "Failed to set arguments.", linkFilePath);
        RaiseIfFailed(shell.Link->SetDescription(description.c_str()), "Failed to set description.", linkFilePath);
        RaiseIfFailed(shell.Link->SetIconLocation(icon.c_str(), IconIndex), "Failed to set icon path.", linkFilePath);
        RaiseIfFailed(shell.Link->SetHotkey(HotKey), "Failed to set hot key.", linkFilePath);
        RaiseIfFailed(shell.Link->SetShowCmd(ShowCommand), "Failed to set show command.", linkFilePath);
        RaiseIfFailed(shell.Link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&shell.File)),
                      "Failed to query interface.", linkFilePath);

        const std::wstring temporary = TemporaryBeside(linkPath);
        HRESULT saved = shell.File->Save(temporary.c_str(), FALSE);
        if (SUCCEEDED(saved)) {
            RemoveReadOnly(linkFilePath);  // a read-only link in the way is replaced too
            if (!MoveFileExW(temporary.c_str(), linkPath.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
                saved = HRESULT_FROM_WIN32(GetLastError());
        }
        if (FAILED(saved))
            DeleteFileW(temporary.c_str());
        RaiseIfFailed(saved, "Failed to save link file.", linkFilePath);
        ClearLastErrors();
        return true;
    });
}
