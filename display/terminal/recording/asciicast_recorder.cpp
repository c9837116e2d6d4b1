#include "display/terminal/recording/asciicast_recorder.h"

#include <unistd.h>

#include <utility>

#include "common/quoted_value.h"
#include "display/recording_file.h"

#include "display/terminal/recording/asciicast_text.h"
#include "pc/visible_state.h"

namespace display::terminal::recording {
namespace {

// What the header says of the output, and the TERM of a terminal that takes it as recorded.
struct Recorded {
    const char* display;
    const char* term;
    const char* title;
};

Recorded recorded(DisplayKind kind, cells::CharacterSet characters) {
    if (kind == DisplayKind::Ansi) {
        if (characters == cells::CharacterSet::Cp437) {
            return {"ansi", "ansi",
                    "advert on the ansi display: code page 437 and ANSI colour, the characters "
                    "shown as UTF-8"};
        }
        return {"ansi", "ansi", "advert on the ansi display: UTF-8 and ANSI colour"};
    }
    return {"terminal", "xterm-256color",
            "advert on the terminal display: UTF-8 and 24-bit colour"};
}

void append_json_string(std::string& json, std::string_view text) {
    json += '"';
    append_json_text(json, text, cells::CharacterSet::Utf8);
    json += '"';
}

}  // namespace

std::string asciicast_header(DisplayKind kind, cells::CharacterSet characters) {
    const Recorded what = recorded(kind, characters);
    std::string header = "{\"version\": 2, \"width\": " + std::to_string(pc::kTextColumns) +
                         ", \"height\": " + std::to_string(pc::kTextRows) + ", \"title\": ";
    append_json_string(header, what.title);
    header += ", \"env\": {\"TERM\": ";
    append_json_string(header, what.term);
    header += ", \"ADVERT_DISPLAY\": ";
    append_json_string(header, what.display);
    header += "}}";
    return header;
}

bbs::MessageResult<std::unique_ptr<AsciicastRecorder>> AsciicastRecorder::open(
    const std::filesystem::path& path, DisplayKind kind, cells::CharacterSet characters) {
    BBS_TRY_LET(opened, open_recording(path));
    std::FILE* file = ::fdopen(opened, "wb");
    if (file == nullptr) {
        ::close(opened);
        return bbs::error_message("cannot create the recording " +
                                  bbs::quoted_value(path.string()));
    }
    auto recorder = std::make_unique<AsciicastRecorder>(Key{}, path, file, characters);
    const std::string header = asciicast_header(kind, characters) + '\n';
    recorder->write(header);
    BBS_TRY(recorder->failed_write());
    return recorder;
}

AsciicastRecorder::AsciicastRecorder(Key, std::filesystem::path path, std::FILE* file,
                                     cells::CharacterSet characters)
    : path_(std::move(path)), file_(file), characters_(characters) {}

void AsciicastRecorder::write(std::string_view bytes) {
    if (!file_ || std::fwrite(bytes.data(), 1, bytes.size(), file_.get()) != bytes.size())
        failed_ = true;
}

bbs::MessageResult<> AsciicastRecorder::record(std::uint64_t time_us, std::string_view bytes) {
    if (bytes.empty()) return {};
    line_.assign(1, '[');
    append_seconds(line_, time_us);
    line_ += ", \"o\", \"";
    append_json_text(line_, bytes, characters_);
    line_ += "\"]\n";
    write(line_);
    return failed_write();
}

bbs::MessageResult<> AsciicastRecorder::finish() {
    if (file_ && std::fclose(file_.release()) != 0) failed_ = true;
    return failed_write();
}

bbs::MessageResult<> AsciicastRecorder::failed_write() const {
    if (failed_)
        return bbs::error_message("cannot write the recording " +
                                  bbs::quoted_value(path_.string()));
    return {};
}

}  // namespace display::terminal::recording
