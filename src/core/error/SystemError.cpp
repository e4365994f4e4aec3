/*
 * Keeps the last error code, turns codes into message text and tells failures from harmless
 * outcomes. Text comes from the installed message source first, then from the built-in table, and
 * last from a plain phrase with the number. SystemCodeFromErrorCode brings std::error_code values
 * into the same set of codes, so that they can use the same messages. It only returns the code;
 * storing it with SetLastError is left to the caller.
 */
#include "core/error/SystemError.h"

#include <cctype>
#include <unordered_map>

namespace {
// One value per thread, so a failure in one thread does not replace the code another is about to
// read.
thread_local int32_t LastErrorValue = 0;
// Shared by all threads; null means that only the table is used.
TSystemMessageSource MessageSource = nullptr;

const std::unordered_map<int32_t, std::string>& MessageTable()
{
    // Built at the first call, so it is ready even when another global's constructor asks for a
    // message.
    static const std::unordered_map<int32_t, std::string> table = {
        {SystemCode::Success, "The operation completed successfully."},
        {SystemCode::InvalidFunction, "Incorrect function."},
        {SystemCode::FileNotFound, "The system cannot find the file specified."},
        {SystemCode::PathNotFound, "The system cannot find the path specified."},
        {SystemCode::TooManyOpenFiles, "The system cannot open the file."},
        {SystemCode::AccessDenied, "Access is denied."},
        {SystemCode::InvalidHandle, "The handle is invalid."},
        {SystemCode::NotEnoughMemory, "Not enough memory resources are available to process this command."},
        {SystemCode::OutOfMemory, "Not enough memory resources are available to complete this operation."},
        {SystemCode::NotSameDevice, "The system cannot move the file to a different disk drive."},
        {SystemCode::NoMoreFiles, "There are no more files."},
        {SystemCode::WriteProtect, "The media is write protected."},
        {SystemCode::SharingViolation, "The process cannot access the file because it is being used by another process."},
        {SystemCode::HandleDiskFull, "The disk is full."},
        {SystemCode::NotSupported, "The request is not supported."},
        {SystemCode::FileExists, "The file exists."},
        {SystemCode::InvalidParameter, "The parameter is incorrect."},
        {SystemCode::BrokenPipe, "The pipe has been ended."},
        {SystemCode::DiskFull, "There is not enough space on the disk."},
        {SystemCode::InvalidName, "The filename, directory name, or volume label syntax is incorrect."},
        {SystemCode::DirNotEmpty, "The directory is not empty."},
        {SystemCode::Busy, "The requested resource is in use."},
        {SystemCode::AlreadyExists, "Cannot create a file when that file already exists."},
        {SystemCode::FilenameTooLong, "The filename or extension is too long."},
        {SystemCode::DirectoryInvalid, "The directory name is invalid."},
        {SystemCode::NoAssociation, "No application is associated with the specified file for this operation."},
        {SystemCode::Cancelled, "The operation was canceled by the user."},
        {SystemCode::RequestAborted, "The request was aborted."},
        {SystemCode::CantResolveFilename, "The name of the file cannot be resolved by the system."},
    };
    return table;
}

// Strips spaces, full stops and control characters in any mix from the end: "Access is
// denied.\r\n" becomes "Access is denied".
std::string TrimMessageEnd(std::string text)
{
    while (!text.empty()) {
        // Where char is signed, a byte from 0x80 up would be negative and pass the test for
        // control characters, so the end of a UTF-8 text would be cut off. The unsigned type
        // prevents that.
        const unsigned char last = static_cast<unsigned char>(text.back());
        if (last == ' ' || last == '.' || last < 0x20 || last == 0x7F)
            text.pop_back();
        else
            break;
    }
    return text;
}
}  // namespace

int32_t GetLastError()
{
    return LastErrorValue;
}

void SetLastError(int32_t code)
{
    LastErrorValue = code;
}

void InstallSystemMessageSource(TSystemMessageSource source)
{
    MessageSource = source;
}

std::string SysErrorMessage(int32_t code)
{
    if (MessageSource) {
        // A source that yields nothing, or only characters that are trimmed away, counts as having
        // no answer, and the table is tried next.
        std::string text = TrimMessageEnd(MessageSource(code));
        if (!text.empty())
            return text;
    }
    const auto& table = MessageTable();
    const auto found = table.find(code);
    if (found != table.end())
        return TrimMessageEnd(found->second);
    // A code that neither knows, say 12345, gives "System error 12345".
    return "System error " + std::to_string(code);
}

bool IsSystemError()
{
    // Besides success, OutOfMemory and RequestAborted do not count as system errors here, while
    // NotEnoughMemory does.
    const int32_t code = GetLastError();
    return code != SystemCode::Success && code != SystemCode::OutOfMemory && code != SystemCode::RequestAborted;
}

// For work where finding the target already there is acceptable, such as creating a directory.
bool IsSystemErrorExceptExisting()
{
    return IsSystemError() && GetLastError() != SystemCode::AlreadyExists;
}

// Judges the code it is given, not the stored one. Success and FileNotFound also count as the end
// of a listing.
bool IsNoMoreFilesCode(int32_t code)
{
    return code == SystemCode::Success || code == SystemCode::FileNotFound || code == SystemCode::NoMoreFiles;
}

// A COM result marks failure by its top bit, which makes the signed value negative: 0x80004005 is
// a failure, while 1 (S_FALSE) is not. The cast lets the exception be compared as an unsigned
// number.
bool IsComFailure(int32_t result)
{
    // 0x800704C7 is the COM form of ERROR_CANCELLED: the user backed out, not a failure.
    return result < 0 && static_cast<uint32_t>(result) != 0x800704C7u;
}

int32_t SystemCodeFromErrorCode(const std::error_code& error)
{
    if (!error)
        return SystemCode::Success;
    using std::errc;
    // Several conditions share one code, so the way back is not unique: a read-only file system
    // and a missing permission both become AccessDenied. An existing file becomes AlreadyExists,
    // the code that IsSystemErrorExceptExisting leaves out.
    const struct {
        errc condition;
        int32_t code;
    } mapping[] = {
        {errc::no_such_file_or_directory, SystemCode::FileNotFound},
        {errc::not_a_directory, SystemCode::PathNotFound},
        {errc::permission_denied, SystemCode::AccessDenied},
        {errc::operation_not_permitted, SystemCode::AccessDenied},
        {errc::read_only_file_system, SystemCode::AccessDenied},
        {errc::is_a_directory, SystemCode::AccessDenied},
        {errc::bad_file_descriptor, SystemCode::InvalidHandle},
        {errc::not_enough_memory, SystemCode::NotEnoughMemory},
        {errc::cross_device_link, SystemCode::NotSameDevice},
        {errc::too_many_files_open, SystemCode::TooManyOpenFiles},
        {errc::too_many_files_open_in_system, SystemCode::TooManyOpenFiles},
        {errc::device_or_resource_busy, SystemCode::SharingViolation},
        {errc::text_file_busy, SystemCode::SharingViolation},
        {errc::no_space_on_device, SystemCode::DiskFull},
        {errc::file_exists, SystemCode::AlreadyExists},
        {errc::directory_not_empty, SystemCode::DirNotEmpty},
        {errc::filename_too_long, SystemCode::FilenameTooLong},
        {errc::invalid_argument, SystemCode::InvalidParameter},
        {errc::broken_pipe, SystemCode::BrokenPipe},
        {errc::function_not_supported, SystemCode::NotSupported},
        {errc::operation_not_supported, SystemCode::NotSupported},
        {errc::too_many_symbolic_link_levels, SystemCode::CantResolveFilename},
        {errc::operation_canceled, SystemCode::Cancelled},
    };
    // Comparing with an errc goes through the error's category, so codes of the operating system
    // match as well as the generic ones. The first match wins.
    for (const auto& entry : mapping)
        if (error == entry.condition)
            return entry.code;
    // An error without an entry still gets a code other than Success, so it is not taken for a
    // good result.
    return SystemCode::InvalidFunction;
}
