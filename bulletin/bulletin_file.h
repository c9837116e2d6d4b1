#pragma once
// The bulletin file a run writes. It is the one file the BBS shows its callers, so where it can be,
// the new bulletin is written to a temporary file beside the old one and renamed over it once it
// is whole and closed: a caller who opens the bulletin meanwhile sees the old one or the new one,
// never a part, and a run that fails leaves the old one as it was, with no temporary file behind.
// The bulletin's name is followed as far as the system's protection of shared directories allows
// (common/protected_path.h), and the file renamed over must be the one that opening the bulletin's
// name reaches. The old file's permission bits and extended attributes (an ACL) are kept, and its
// owner where the program may set it, as the BBS package reads the file under its own user.
//
// Where no rename can stand in for writing, the bulletin is written in place as before: on the
// standard output (also by a name such as /dev/stdout), on a device, a FIFO or a socket, over a
// file with more than one name, over a file mounted at the bulletin's name (a bind mount), or in a
// directory that the program may not create files in while the bulletin itself may be written.
// Another node replacing the same bulletin at the same time never makes a run write in place: the
// file that is replaced is the one the run opened.

#include <string_view>

#include "common/dos_error.h"
#include "common/file_descriptor.h"
#include "common/file_path.h"
#include "common/protected_path.h"

namespace bbs::zembran {

class BulletinFile {
  public:
    // Fails as creating the bulletin in place would: 3 for a missing directory or too many links,
    // 5 for a bulletin or a directory that may not be written, or a link that may not be followed.
    static DosResult<BulletinFile> open(std::string_view path);

    BulletinFile(BulletinFile&& other) noexcept;
    BulletinFile& operator=(BulletinFile&&) = delete;
    BulletinFile(const BulletinFile&) = delete;
    BulletinFile& operator=(const BulletinFile&) = delete;
    // Removes the temporary file of a bulletin that was not put in place.
    ~BulletinFile();

    bool is_written_in_place() const { return temporary_.empty(); }
    // The file to write the new bulletin to; taken once.
    FileDescriptor take_file() { return std::move(file_); }
    // Once the new bulletin is written and its file closed: puts it in the old one's place. Access
    // denied when the bulletin's name no longer leads to the place of the file it is to replace.
    DosResult<> put_in_place();

  private:
    BulletinFile(FileDescriptor file, ResolvedName place, const EntryName& temporary,
                 const FileName& name)
        : file_(std::move(file)), place_(std::move(place)), temporary_(temporary), name_(name) {}
    static BulletinFile in_place(FileDescriptor file) {
        return BulletinFile(std::move(file), {}, EntryName(), FileName());
    }
    // Whether the bulletin's name still leads to the directory and the name the rename replaces.
    bool place_is_what_the_name_reaches() const;

    FileDescriptor file_;
    ResolvedName place_;   // the directory and the name the bulletin's links lead to
    EntryName temporary_;  // its name in that directory; empty when written in place
    FileName name_;        // the bulletin's name, as the control file gives it
};

}  // namespace bbs::zembran
