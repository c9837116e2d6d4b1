#pragma once
// A bulletin replaced by a rename is a new file: besides its owner and permission bits it takes
// the old file's extended attributes, among them a POSIX ACL that lets the BBS package's user read
// it. Attributes the file system refuses are left behind; the bulletin is written all the same.

namespace bbs::zembran {

void copy_extended_attributes(int from_fd, int to_fd);

}  // namespace bbs::zembran
