#include "common/file_descriptor.h"

#include <unistd.h>

#include <cerrno>

namespace bbs {

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
    if (this != &other) {
        (void)close();
        fd_ = other.fd_;
        owned_ = other.owned_;
        other.fd_ = -1;
        other.owned_ = false;
    }
    return *this;
}

FileDescriptor::~FileDescriptor() {
    (void)close();
}

DosResult<> FileDescriptor::close() {
    const int fd = fd_;
    const bool owned = owned_;
    fd_ = -1;
    owned_ = false;
    if (fd < 0 || !owned) return {};
    if (::close(fd) != 0 && errno != EINTR) {
        return Unexpected{dos_error_from_errno(errno, FileOperation::Write)};
    }
    return {};
}

}  // namespace bbs
