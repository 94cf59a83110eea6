/*
 * Maps errno values onto a few fixed texts while keeping the number in code(), so callers can
 * still tell apart errors that read the same.
 */
#include "platform/errors.h"

#include <cerrno>

namespace pelvanox {

InOutError InOutError::fromErrno(int err)
{
    switch (err) {
    case ENOENT:
    case ENOTDIR:
        return InOutError("File not found", err);
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
    case EISDIR:
        return InOutError("File access denied", err);
    // A quota or a file-size limit reads as a full disk too.
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return InOutError("Disk full", err);
    default:
        return InOutError("I/O error " + std::to_string(err), err);
    }
}

InOutError InOutError::readBeyondEnd()
{
    return InOutError("Read beyond end of file", 0);
}

ConvertError::ConvertError(const std::string& text)
    : std::runtime_error("'" + text + "' is not a valid integer value")
{
}

}  // namespace pelvanox
