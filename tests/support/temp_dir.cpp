#include "support/temp_dir.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace test_support {

namespace fs = std::filesystem;

namespace {

fs::perms permissions_for(OthersMay others) {
    switch (others) {
        case OthersMay::Nothing:
            return fs::perms::owner_all;
        case OthersMay::Enter:
            return fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                   fs::perms::others_read | fs::perms::others_exec;
        case OthersMay::Write:
            return fs::perms::all;
    }
    return fs::perms::owner_all;
}

void write_file(const fs::path& file, std::string_view bytes, std::ios::openmode mode) {
    std::ofstream out(file, std::ios::binary | mode);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

}  // namespace

TempDir::TempDir(OthersMay others) {
    std::string pattern = (fs::temp_directory_path() / "bbs-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
    fs::permissions(path_, permissions_for(others));
}

TempDir::~TempDir() {
    std::error_code ignored;
    // A test may have taken rights away from files or folders inside.
    for (auto entry = fs::recursive_directory_iterator(path_, ignored);
         entry != fs::recursive_directory_iterator(); entry.increment(ignored)) {
        fs::permissions(entry->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
    fs::remove_all(path_, ignored);
}

std::string TempDir::write(std::string_view name, std::string_view bytes) const {
    write_file(path_ / name, bytes, std::ios::trunc);
    return file(name);
}

void TempDir::append(std::string_view name, std::string_view bytes) const {
    write_file(path_ / name, bytes, std::ios::app);
}

std::string TempDir::read(std::string_view name) const {
    std::ifstream in(path_ / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool TempDir::exists(std::string_view name) const {
    return fs::exists(path_ / name);
}

void TempDir::set_mode(std::string_view name, mode_t mode) const {
    if (::chmod(file(name).c_str(), mode) != 0) throw std::runtime_error("chmod failed");
}

std::map<std::string, std::string> TempDir::files() const {
    std::map<std::string, std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(path_)) {
        if (!entry.is_regular_file()) continue;
        const std::string name = fs::relative(entry.path(), path_).string();
        found[name] = read(name);
    }
    return found;
}

}  // namespace test_support
