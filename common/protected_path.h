#pragma once
// Every file the programs open is reached name by name, following symbolic links the way the
// kernel's protection of shared directories (fs.protected_symlinks) lets a process follow them,
// whatever that setting is on this machine: in a sticky directory that anyone may write in (/tmp,
// say), a link is followed only when it belongs to this process's user or to the directory's
// owner. The rule holds for every name of a path, not only its last: otherwise a user who may
// write in such a directory could plant a link there, as the file or as a directory on the way to
// it, and a run as root would read or write whatever file it names.
//
// Failures are the open's error numbers: EACCES for a link the rule refuses, ELOOP past kMaxLinks
// links, and those of the directories on the way (ENOENT, ENOTDIR, EACCES, ENAMETOOLONG).

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdio>
#include <string_view>

#include "common/file_descriptor.h"
#include "common/name_text.h"

namespace bbs {

// As many links as the system follows itself before it gives up.
inline constexpr int kMaxLinks = 40;

// A name resolved down to its last component: the directory that holds it (opened with O_PATH)
// and its name there, which is no link (or was none when it was looked at), or not there at all.
// The one exception are the links of /proc (/dev/stdout leads to /proc/self/fd/1): they stand for
// open files, a pipe or a socket among them, that no name reaches, and only the kernel can follow
// them. Such a last link is left to the open.
struct ResolvedName {
    FileDescriptor directory;
    EntryName leaf;
    bool leaf_is_process_link = false;
};

enum class LastLink {
    Follow,  // a link at the last name is followed too, as opening the name would
    Keep,    // the last name is left as it is, link or not, as renaming over it would
};

// 0 and the resolved name, or the error number that opening the name would give.
int resolve_name(std::string_view name, LastLink last, ResolvedName& resolved);

// open(2) of a name resolved as above, the last link followed; a link put at the last name after it
// was looked at is not followed. The descriptor, or -1 with errno set.
int open_protected(std::string_view name, int flags, mode_t mode = 0666);

// fopen(3) of a name opened as above, for the modes "rb" (reading) and "wb" (created or cut to
// length 0); nullptr with errno set.
std::FILE* open_protected_stream(std::string_view name, std::string_view mode);

// Whether the rule lets a link be followed, given the status of the link and of the directory that
// holds it.
bool may_follow_link(const struct stat& link, const struct stat& directory);

// The kernel's protection of FIFOs in shared directories (fs.protected_fifos), whatever that
// setting is: a FIFO that an open meant to create a file finds in a sticky directory anyone may
// write in is refused unless it belongs to this process's user or to the directory's owner. Another
// user could otherwise plant one at the name of a file root writes and read what is written there,
// or make the open wait for ever. Given the file an open with O_CREAT opened and the directory it
// is in: false, with errno EACCES, when it is such a FIFO.
bool may_write_what_was_created(int opened, int directory);

}  // namespace bbs
