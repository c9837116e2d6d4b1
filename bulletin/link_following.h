#pragma once
// The bulletin is replaced by a rename, which never follows a symbolic link, so the program follows
// the bulletin's links itself, to rename over the file they name. It follows them only as the
// system's protection of shared directories (fs.protected_symlinks) lets a process follow a link
// when it opens a path, whatever that setting is on this machine: in a sticky directory that anyone
// may write in, a link is followed only when it belongs to this process's user or to the
// directory's owner. Otherwise a user who may write in such a directory could plant the
// bulletin's name there as a link, and a run as root would replace the file it names.

#include <string>

#include "common/dos_error.h"

namespace bbs::zembran {

// As many links as the system follows itself before it gives up.
inline constexpr int kMaxLinks = 40;

// The name that `name` ends at once its links are followed: a file that is no link, or a name that
// does not exist yet. A link the protection refuses is access denied (5); more than kMaxLinks
// links are a path not found (3), as the system's open reports them.
DosResult<std::string> followed_links(const std::string& name);

}  // namespace bbs::zembran
