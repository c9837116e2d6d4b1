#include "tools/bulletin_copies/copy_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "bulletin/bulletin_file.h"
#include "common/file_descriptor.h"
#include "common/file_path.h"
#include "common/protected_path.h"
#include "common/quoted_value.h"
#include "common/text_writer.h"
#include "tools/bulletin_copies/copy_maker.h"

namespace bulletin_copies {
namespace {

using bbs::DosError;
using bbs::MessageResult;

constexpr std::size_t kBlockSize = 64 * 1024;

std::string what_failed(DosError error) {
    switch (error.number) {
        case 2:
            return "file not found";
        case 3:
            return "path not found";
        case 5:
            return "access denied";
        case 101:
            return "the disk is full or the write failed";
        default:
            return "DOS error " + std::to_string(error.number);
    }
}

// One copy on its way: its file beside the old one, and what goes into it.
struct Copy {
    std::string name;
    std::optional<bbs::zembran::BulletinFile> file;
    std::unique_ptr<bbs::TextWriter> out;

    MessageResult<> open() {
        auto opened = bbs::zembran::BulletinFile::open(name);
        if (!opened) return failed("cannot write", opened.error());
        file.emplace(std::move(*opened));
        out = std::make_unique<bbs::TextWriter>(file->take_file());
        return {};
    }
    MessageResult<> write(std::string_view bytes) {
        if (auto written = out->write(bytes); !written)
            return failed("cannot write", written.error().error);
        return {};
    }
    MessageResult<> close() {
        if (auto closed = out->close({}); !closed)
            return failed("cannot write", closed.error().error);
        return {};
    }
    MessageResult<> put_in_place() {
        if (auto placed = file->put_in_place(); !placed)
            return failed("cannot put in place", placed.error());
        return {};
    }
    bbs::Unexpected<bbs::ErrorMessage> failed(std::string_view what, DosError error) const {
        return bbs::error_message(std::string(what) + " " + bbs::quoted_value(name) + " (" +
                                  what_failed(error) + ")");
    }
};

MessageResult<> unreadable(std::string_view name, int error_number) {
    return bbs::error_message("cannot read the bulletin " + bbs::quoted_value(name) + " (" +
                              std::strerror(error_number) + ")");
}

}  // namespace

MessageResult<> write_copies(std::string_view bulletin_name) {
    const CopyNames names = copy_names(bulletin_name);
    if (names.utf8.size() > bbs::kFileNameLength)
        return bbs::error_message("the copies' names, such as " + bbs::quoted_value(names.utf8) +
                                  ", are longer than " + std::to_string(bbs::kFileNameLength) +
                                  " characters");
    // A FIFO or a device in the bulletin's place is not waited on.
    bbs::FileDescriptor bulletin(bbs::open_protected(bulletin_name, O_RDONLY | O_NONBLOCK));
    if (!bulletin.is_open()) return unreadable(bulletin_name, errno);
    struct stat info {};
    if (::fstat(bulletin.get(), &info) != 0) return unreadable(bulletin_name, errno);
    if (!S_ISREG(info.st_mode))
        return bbs::error_message("the bulletin " + bbs::quoted_value(bulletin_name) +
                                  " is not a file");

    Copy ascii{names.ascii, {}, {}};
    Copy utf8{names.utf8, {}, {}};
    BBS_TRY(ascii.open());
    BBS_TRY(utf8.open());
    CopyMaker maker;
    const auto block = std::make_unique<char[]>(kBlockSize);
    for (;;) {
        const ssize_t count = ::read(bulletin.get(), block.get(), kBlockSize);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return unreadable(bulletin_name, errno);
        if (count == 0) break;
        const auto bytes = maker.take({block.get(), static_cast<std::size_t>(count)});
        BBS_TRY(utf8.write(bytes.utf8));
        BBS_TRY(ascii.write(bytes.ascii));
    }
    BBS_TRY(ascii.write(maker.ascii_rest()));
    // Both are whole before either replaces its old copy.
    BBS_TRY(utf8.close());
    BBS_TRY(ascii.close());
    BBS_TRY(utf8.put_in_place());
    return ascii.put_in_place();
}

}  // namespace bulletin_copies
