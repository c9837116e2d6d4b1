#pragma once
// Records what a terminal display writes as an asciicast (version 2): a JSON header that gives the
// terminal's 80 x 25 cells, what display and characters it shows, and then one line
// [seconds, "o", text] per write, timed by the machine's clock. A player (asciinema's, in a
// terminal or on a web page) shows the run in real time and can seek in it.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "common/result.h"
#include "display/cells/character_set.h"
#include "display/display_settings.h"

namespace display::terminal::recording {

// The header line, without its line end. `kind` is Terminal or Ansi.
std::string asciicast_header(DisplayKind kind, cells::CharacterSet characters);

class AsciicastRecorder {
  public:
    // Creates or replaces the file and writes the header; the message names the file.
    static bbs::MessageResult<std::unique_ptr<AsciicastRecorder>> open(
        const std::filesystem::path& path, DisplayKind kind, cells::CharacterSet characters);

    // One write of the display at machine time time_us.
    bbs::MessageResult<> record(std::uint64_t time_us, std::string_view bytes);
    // Everything is in the file; nothing is recorded afterwards.
    bbs::MessageResult<> finish();

    // Only open() makes one.
    class Key {
        friend class AsciicastRecorder;
        Key() = default;
    };
    AsciicastRecorder(Key, std::filesystem::path path, std::FILE* file,
                      cells::CharacterSet characters);

  private:
    void write(std::string_view bytes);
    bbs::MessageResult<> failed_write() const;

    struct FileCloser {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };

    std::filesystem::path path_;
    std::unique_ptr<std::FILE, FileCloser> file_;
    bool failed_ = false;
    cells::CharacterSet characters_;
    std::string line_;  // kept from event to event
};

}  // namespace display::terminal::recording
