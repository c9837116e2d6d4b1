#include "common/dos_error.h"

#include <cerrno>
#include <cstdio>

namespace bbs {

namespace {

struct ErrnoMapping {
    int error_number;
    DosError open, read, write;
};

// Every errno the programs can meet on a file, and its DOS number for each kind of operation.
// ENOENT on an open becomes 3 instead of 2 when the parent directory is missing (see
// file_descriptor.cpp).
constexpr ErrnoMapping kErrnoTable[] = {
    // errno            open               read               write
    {ENOENT, kFileNotFound, kFileNotFound, kFileNotFound},
    {ENOTDIR, kPathNotFound, kPathNotFound, kPathNotFound},
    {ENAMETOOLONG, kPathNotFound, kPathNotFound, kPathNotFound},
    {ELOOP, kPathNotFound, kPathNotFound, kPathNotFound},
    {EACCES, kAccessDenied, kAccessDenied, kAccessDenied},
    {EPERM, kAccessDenied, kAccessDenied, kAccessDenied},
    {EROFS, kAccessDenied, kAccessDenied, kAccessDenied},
    {EISDIR, kAccessDenied, kAccessDenied, kAccessDenied},
    {ETXTBSY, kAccessDenied, kAccessDenied, kAccessDenied},
    {EEXIST, kAccessDenied, kAccessDenied, kAccessDenied},
    {EMFILE, kTooManyOpenFiles, kTooManyOpenFiles, kTooManyOpenFiles},
    {ENFILE, kTooManyOpenFiles, kTooManyOpenFiles, kTooManyOpenFiles},
    {EBADF, kInvalidHandle, kInvalidHandle, kInvalidHandle},
    {ENOSPC, kDiskWriteError, kDiskReadError, kDiskWriteError},
    {EDQUOT, kDiskWriteError, kDiskReadError, kDiskWriteError},
    {EFBIG, kDiskWriteError, kDiskReadError, kDiskWriteError},
    {EIO, kAccessDenied, kDiskReadError, kDiskWriteError},
    {EPIPE, kDiskWriteError, kDiskReadError, kDiskWriteError},
};

// Anything else: an open is refused, a read or a write fails on the device.
constexpr ErrnoMapping kOtherErrors = {0, kAccessDenied, kDiskReadError, kDiskWriteError};

DosError pick(const ErrnoMapping& mapping, FileOperation operation) {
    switch (operation) {
        case FileOperation::Open:
            return mapping.open;
        case FileOperation::Read:
            return mapping.read;
        case FileOperation::Write:
            return mapping.write;
    }
    return mapping.open;
}

}  // namespace

DosError dos_error_from_errno(int error_number, FileOperation operation) {
    for (const auto& mapping : kErrnoTable) {
        if (mapping.error_number == error_number) return pick(mapping, operation);
    }
    return pick(kOtherErrors, operation);
}

RuntimeErrorMessage runtime_error_message(const Failure& failure) {
    char text[64];
    std::snprintf(text, sizeof text, "Runtime error %03u at %04X:%04X.\r\n",
                  static_cast<unsigned>(failure.error.number),
                  static_cast<unsigned>(failure.where.unit),
                  static_cast<unsigned>(failure.where.site));
    return RuntimeErrorMessage(text);
}

}  // namespace bbs
