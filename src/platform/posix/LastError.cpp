#include "platform/LastError.h"

#include "core/error/SystemError.h"

#include <cerrno>

int32_t SystemCodeFromErrno(int errorNumber)
{
    switch (errorNumber) {
    case 0: return SystemCode::Success;
    case ENOENT: return SystemCode::FileNotFound;
    case ENOTDIR: return SystemCode::PathNotFound;
    case EACCES:
    case EPERM:
    case EROFS: return SystemCode::AccessDenied;
    case EISDIR: return SystemCode::AccessDenied;
    case EBADF: return SystemCode::InvalidHandle;
    case ENOMEM: return SystemCode::NotEnoughMemory;
    case EXDEV: return SystemCode::NotSameDevice;
    case EMFILE:
    case ENFILE: return SystemCode::TooManyOpenFiles;
    case EBUSY:
    case ETXTBSY: return SystemCode::SharingViolation;
    case ENOSPC:
    case EDQUOT: return SystemCode::DiskFull;
    case EEXIST: return SystemCode::AlreadyExists;
    case ENOTEMPTY: return SystemCode::DirNotEmpty;
    case ENAMETOOLONG: return SystemCode::FilenameTooLong;
    case EINVAL: return SystemCode::InvalidParameter;
    case EPIPE: return SystemCode::BrokenPipe;
    case ENOSYS:
    case EOPNOTSUPP: return SystemCode::NotSupported;
    case ELOOP: return SystemCode::CantResolveFilename;
    case ECANCELED: return SystemCode::Cancelled;
    default: return SystemCode::InvalidFunction;
    }
}

int32_t SetLastErrorFromErrno()
{
    const int32_t code = SystemCodeFromErrno(errno);
    SetLastError(code);
    return code;
}
