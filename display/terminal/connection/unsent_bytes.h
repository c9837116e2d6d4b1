#pragma once
// What the link has not taken yet, in the order it goes out: the rest of the frames written, then
// the telnet answers that came meanwhile, which never go inside a frame. Frames are sent only when
// the link has taken the last one, so their rest is about one frame; the answers are bounded here,
// as a caller who sends requests and never reads would otherwise pile them up without end.

#include <cstddef>
#include <string>
#include <string_view>

namespace display::terminal::connection {

class UnsentBytes {
  public:
    // About a hundred times what a telnet client's whole negotiation takes.
    static constexpr std::size_t kMaxAnswerBytes = 16 * 1024;

    bool empty() const { return bytes_.empty(); }
    std::size_t size() const { return bytes_.size(); }
    std::string_view view() const { return bytes_; }

    // A frame's bytes after whatever waits.
    void add_frame(std::string_view bytes) { bytes_ += bytes; }
    // False, and nothing kept, when the answers waiting would pass kMaxAnswerBytes: the caller
    // takes nothing of what is sent.
    [[nodiscard]] bool add_answers(std::string_view answers);
    // The link took the first `count` bytes.
    void taken(std::size_t count);
    void clear() { bytes_.clear(); }

  private:
    std::string bytes_;
    std::size_t answer_bytes_ = 0;  // of bytes_, the telnet answers, which come after every frame
};

}  // namespace display::terminal::connection
