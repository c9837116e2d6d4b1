#pragma once
// A file in a fresh temporary directory, removed with the directory at the end of the test.

#include <filesystem>
#include <string>
#include <string_view>

namespace bbs::testing {

class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path write(std::string_view name, std::string_view bytes) const;
    std::string read(std::string_view name) const;

  private:
    std::filesystem::path path_;
};

}  // namespace bbs::testing
