#pragma once
// A fresh temporary directory for one test, removed with everything in it at the end, and the few
// file operations the tests need on it.

#include <sys/types.h>

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace test_support {

// Who besides the owner may use the directory: tests that run a program as an unprivileged user
// need it entered, or written in too.
enum class OthersMay { Nothing, Enter, Write };

class TempDir {
  public:
    explicit TempDir(OthersMay others = OthersMay::Nothing);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string file(std::string_view name) const { return (path_ / name).string(); }
    // Writes bytes to the named file, replacing it, and gives its full path.
    std::string write(std::string_view name, std::string_view bytes) const;
    void append(std::string_view name, std::string_view bytes) const;
    // The file's bytes; empty when it cannot be read.
    std::string read(std::string_view name) const;
    bool exists(std::string_view name) const;
    void set_mode(std::string_view name, mode_t mode) const;
    // Every regular file below the directory, by its relative name, with its bytes.
    std::map<std::string, std::string> files() const;

  private:
    std::filesystem::path path_;
};

}  // namespace test_support
