/*
 * Turns an errno value into words for the user, with one function for failed reads and one for
 * other file failures such as writes. Both group codes that mean the same to the user and fall
 * back on the system's description for codes they do not list. The code comes in as an argument,
 * so a later call that changes errno cannot alter the answer.
 */
#include "platform/files/FailureReason.h"

#include "platform/PlatformText.h"

#include <cerrno>
#include <cstring>

namespace zorla::files {

namespace {

QString sistema(int error)
{
    // The description is in the locale's encoding and its buffer may be reused by a later strerror
    // call, so it is converted to a QString at once.
    return QString::fromLocal8Bit(std::strerror(error));
}

}  // namespace

QString readFailureReason(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR: return platformText(PlatformMsg::FileReasonMissing);
    case EACCES:
    case EPERM: return platformText(PlatformMsg::FileReasonNotAllowed);
    case ELOOP: return platformText(PlatformMsg::FileReasonLinkLoop);
    case ENAMETOOLONG: return platformText(PlatformMsg::FileReasonNameTooLong);
    default: {
        // The words of a failed write where they fit a read as well (a failing disk), as a sentence.
        QString texto = error == EIO ? platformText(PlatformMsg::FileFailDisk) : sistema(error);
        // Indexing an empty string is not allowed, hence the test.
        if (!texto.isEmpty())
            texto[0] = texto[0].toUpper();
        // A text that already ends in a full stop keeps just one: "Is a directory" becomes "Is a
        // directory."
        if (!texto.endsWith(u'.'))
            texto += u'.';
        return texto;
    }
    }
}

QString failureReason(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR: return platformText(PlatformMsg::FileFailNoFolder);
    case EACCES:
    case EPERM: return platformText(PlatformMsg::FileFailNotAllowed);
    case EISDIR: return platformText(PlatformMsg::FileFailIsFolder);
    case ENOSPC: return platformText(PlatformMsg::FileFailDiskFull);
    case EDQUOT: return platformText(PlatformMsg::FileFailQuota);
    case EFBIG: return platformText(PlatformMsg::FileFailTooBig);
    case EROFS: return platformText(PlatformMsg::FileFailReadOnly);
    case ENAMETOOLONG: return platformText(PlatformMsg::FileFailNameTooLong);
    case ELOOP: return platformText(PlatformMsg::FileFailLinkLoop);
    case EIO: return platformText(PlatformMsg::FileFailDisk);
    // Unlike the read version, this returns the system's words as they are, with no capital or
    // full stop added.
    default: return sistema(error);
    }
}

}  // namespace zorla::files
