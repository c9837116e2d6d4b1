#include "bulletin/extended_attributes.h"

#include <attr/libattr.h>

namespace bbs::zembran {

void copy_extended_attributes(int from_fd, int to_fd) {
    // The library's own choice of attributes: ACLs and user attributes are copied, those that the
    // system keeps for itself (a security label, say) are not. Without an error context it says
    // nothing of what it could not copy.
    (void)::attr_copy_fd(nullptr, from_fd, nullptr, to_fd, nullptr, nullptr);
}

}  // namespace bbs::zembran
