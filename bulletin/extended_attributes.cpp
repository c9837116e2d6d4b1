#include "bulletin/extended_attributes.h"

#include <attr/libattr.h>

namespace bbs::zembran {

namespace {

// The system's list of attributes (/etc/xattr.conf) names those never to copy, such as one only
// the kernel may write; the ACLs it names are copied too, as the permissions are kept.
int copied_with_permissions(const char* name, struct error_context* context) {
    return ::attr_copy_action(name, context) != ATTR_ACTION_SKIP;
}

}  // namespace

void copy_extended_attributes(int from_fd, int to_fd) {
    // Without an error context the library says nothing of what it could not copy.
    (void)::attr_copy_fd(nullptr, from_fd, nullptr, to_fd, copied_with_permissions, nullptr);
}

}  // namespace bbs::zembran
