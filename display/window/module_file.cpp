#include "display/window/module_file.h"

#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "display/window/window_module.h"

namespace display::window {
namespace {

using ElfHeader = ElfW(Ehdr);
using ProgramHeader = ElfW(Phdr);
using SectionHeader = ElfW(Shdr);

#if __SIZEOF_POINTER__ == 8
constexpr unsigned char kNativeClass = ELFCLASS64;
#else
constexpr unsigned char kNativeClass = ELFCLASS32;
#endif
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr unsigned char kNativeByteOrder = ELFDATA2LSB;
#else
constexpr unsigned char kNativeByteOrder = ELFDATA2MSB;
#endif

// A note section larger than this is none of ours: ours holds one short version.
constexpr std::size_t kMaxNoteSection = 4096;

bool read_exactly(const bbs::FileDescriptor& file, void* into, std::size_t size,
                  std::uint64_t offset) {
    auto* bytes = static_cast<char*>(into);
    while (size > 0) {
        const ssize_t count = ::pread(file.get(), bytes, size, static_cast<off_t>(offset));
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return false;
        bytes += count;
        size -= static_cast<std::size_t>(count);
        offset += static_cast<std::uint64_t>(count);
    }
    return true;
}

bbs::MessageResult<ElfHeader> read_elf_header(const bbs::FileDescriptor& file) {
    ElfHeader header{};
    if (!read_exactly(file, &header, sizeof header, 0) ||
        std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != kNativeClass || header.e_ident[EI_DATA] != kNativeByteOrder ||
        header.e_type != ET_DYN)
        return bbs::error_message("is no shared object of this machine");
    if ((header.e_phnum > 0 && header.e_phentsize != sizeof(ProgramHeader)) ||
        (header.e_shoff != 0 && header.e_shentsize != sizeof(SectionHeader)))
        return bbs::error_message("is no shared object of this machine");
    return header;
}

// Calls each(header) for the count headers of type T at offset, read a few at a time so that any
// number of them takes the same memory; false when they cannot be read or each says stop.
template <class T, class Each>
bool for_each_header(const bbs::FileDescriptor& file, std::uint64_t offset, std::uint64_t count,
                     Each each) {
    std::array<T, 64> headers;
    for (std::uint64_t done = 0; done < count;) {
        const auto batch =
            static_cast<std::size_t>(std::min<std::uint64_t>(count - done, headers.size()));
        if (!read_exactly(file, headers.data(), batch * sizeof(T), offset + done * sizeof(T)))
            return false;
        for (std::size_t i = 0; i < batch; ++i)
            if (!each(headers[i])) return false;
        done += batch;
    }
    return true;
}

// The number of section headers: with more than fit its 16-bit field, section 0 holds the count.
std::uint64_t section_count(const bbs::FileDescriptor& file, const ElfHeader& header) {
    if (header.e_shoff == 0) return 0;
    if (header.e_shnum != 0) return header.e_shnum;
    SectionHeader first{};
    if (!read_exactly(file, &first, sizeof first, header.e_shoff)) return 0;
    return first.sh_size;
}

// The bytes of a table of count entries, saturated: a count no file can hold needs more than any.
std::uint64_t table_extent(std::uint64_t count, std::uint64_t entry_size) {
    return count > UINT64_MAX / entry_size ? UINT64_MAX : count * entry_size;
}

std::string cut_short(std::uint64_t needed, std::uint64_t size) {
    return "is cut short: its headers place " + std::to_string(needed) + " bytes in a file of " +
           std::to_string(size);
}

// The version text in one note section's bytes, or empty.
std::string version_in_notes(std::string_view notes, std::size_t alignment) {
    const auto padded = [alignment](std::size_t size) {
        return (size + alignment - 1) / alignment * alignment;
    };
    while (notes.size() >= 3 * sizeof(std::uint32_t)) {
        std::uint32_t fields[3];
        std::memcpy(fields, notes.data(), sizeof fields);
        notes.remove_prefix(sizeof fields);
        const std::size_t owner_size = fields[0], text_size = fields[1];
        if (padded(owner_size) > notes.size() ||
            padded(text_size) > notes.size() - padded(owner_size))
            return {};
        const std::string_view owner = notes.substr(0, owner_size);
        const std::string_view text = notes.substr(padded(owner_size), text_size);
        notes.remove_prefix(padded(owner_size) + padded(text_size));
        if (fields[2] == kVersionNoteType &&
            owner == std::string_view(kVersionNoteOwner, sizeof kVersionNoteOwner) &&
            !text.empty() && text.back() == '\0')
            return std::string(text.substr(0, text.find('\0')));
    }
    return {};
}

}  // namespace

bbs::MessageResult<bbs::FileDescriptor> open_module_file(const std::filesystem::path& path) {
    bbs::FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file.is_open()) return bbs::error_message(std::strerror(errno));
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) return bbs::error_message(std::strerror(errno));
    if (!S_ISREG(info.st_mode)) return bbs::error_message("is not a regular file");
    BBS_TRY(check_module_extents(file, static_cast<std::uint64_t>(info.st_size)));
    return file;
}

bbs::MessageResult<> check_module_extents(const bbs::FileDescriptor& file, std::uint64_t size) {
    BBS_TRY_LET(elf, read_elf_header(file));
    const ElfHeader& header = elf;
    std::uint64_t needed = sizeof(ElfHeader);
    const auto place = [&needed](std::uint64_t offset, std::uint64_t extent) {
        // An extent whose end overflows needs more than any file holds.
        needed = std::max(needed, offset + extent < offset ? UINT64_MAX : offset + extent);
    };
    place(header.e_phoff, std::uint64_t{header.e_phnum} * sizeof(ProgramHeader));
    if (needed > size) return bbs::error_message(cut_short(needed, size));
    if (!for_each_header<ProgramHeader>(file, header.e_phoff, header.e_phnum,
                                        [&](const ProgramHeader& segment) {
                                            place(segment.p_offset, segment.p_filesz);
                                            return true;
                                        }))
        return bbs::error_message("has program headers that cannot be read");
    const std::uint64_t sections = section_count(file, header);
    place(header.e_shoff, table_extent(sections, sizeof(SectionHeader)));
    if (needed > size) return bbs::error_message(cut_short(needed, size));
    if (!for_each_header<SectionHeader>(file, header.e_shoff, sections,
                                        [&](const SectionHeader& section) {
                                            if (section.sh_type != SHT_NOBITS)
                                                place(section.sh_offset, section.sh_size);
                                            return true;
                                        }))
        return bbs::error_message("has section headers that cannot be read");
    if (needed > size) return bbs::error_message(cut_short(needed, size));
    return {};
}

bbs::MessageResult<std::string> module_version(const bbs::FileDescriptor& file) {
    BBS_TRY_LET(header, read_elf_header(file));
    std::string version;
    std::array<char, kMaxNoteSection> notes;
    const bool read = for_each_header<SectionHeader>(
        file, header.e_shoff, section_count(file, header), [&](const SectionHeader& section) {
            if (section.sh_type != SHT_NOTE || section.sh_size > notes.size()) return true;
            if (!read_exactly(file, notes.data(), section.sh_size, section.sh_offset)) return false;
            version = version_in_notes(std::string_view(notes.data(), section.sh_size),
                                       section.sh_addralign == 8 ? 8 : 4);
            return version.empty();
        });
    if (!read && version.empty()) return bbs::error_message("has notes that cannot be read");
    return version;
}

}  // namespace display::window
