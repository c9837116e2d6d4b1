#pragma once
// Names held in place, with room for the longest the system takes: a file name of a control file
// (79 characters), one name of a path (NAME_MAX) or a whole path (PATH_MAX). What does not fit is
// not kept, and the text says so; the file programs take no memory from the heap for names.

#include <limits.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <string_view>

namespace bbs {

// The part of `text` from `start` on (none when it is past the end), at most `count` bytes: what
// substr gives, without its branch to the C++ run time's out-of-range error.
constexpr std::string_view text_slice(std::string_view text, std::size_t start,
                                      std::size_t count = std::string_view::npos) {
    const std::size_t from = std::min(start, text.size());
    return std::string_view(text.data() + from, std::min(count, text.size() - from));
}

template <std::size_t Capacity>
class NameText {
  public:
    NameText() { bytes_[0] = '\0'; }
    explicit NameText(std::string_view text) : NameText() { append(text); }
    // Only the bytes held are copied: the room behind them is never read.
    NameText(const NameText& other) : length_(other.length_), fits_(other.fits_) {
        std::memcpy(bytes_.data(), other.bytes_.data(), length_ + 1);
    }
    NameText& operator=(const NameText& other) {
        if (this == &other) return *this;
        length_ = other.length_;
        fits_ = other.fits_;
        std::memcpy(bytes_.data(), other.bytes_.data(), length_ + 1);
        return *this;
    }

    // Adds `text` after what is held; false, and nothing added, when the whole would not fit.
    bool append(std::string_view text) {
        if (text.size() > Capacity - length_) {
            fits_ = false;
            return false;
        }
        std::memcpy(bytes_.data() + length_, text.data(), text.size());
        length_ += text.size();
        bytes_[length_] = '\0';
        return true;
    }
    // Puts `text` in place of the first `count` bytes held; false, and nothing changed, when the
    // whole would not fit.
    bool replace_front(std::size_t count, std::string_view text) {
        count = std::min(count, length_);
        if (text.size() > Capacity - (length_ - count)) {
            fits_ = false;
            return false;
        }
        std::memmove(bytes_.data() + text.size(), bytes_.data() + count, length_ - count + 1);
        std::memcpy(bytes_.data(), text.data(), text.size());
        length_ = length_ - count + text.size();
        return true;
    }
    void assign(std::string_view text) {
        clear();
        append(text);
    }
    void clear() {
        length_ = 0;
        bytes_[0] = '\0';
        fits_ = true;
    }

    // Whether everything given to it was kept.
    bool fits() const { return fits_; }
    const char* c_str() const { return bytes_.data(); }
    const char* data() const { return bytes_.data(); }
    std::size_t size() const { return length_; }
    bool empty() const { return length_ == 0; }
    std::string_view view() const { return {bytes_.data(), length_}; }
    operator std::string_view() const { return view(); }

    bool operator==(const NameText& other) const { return view() == other.view(); }
    bool operator==(std::string_view text) const { return view() == text; }

  private:
    // Not cleared: a path's room is large, and only what is held is ever read.
    std::array<char, Capacity + 1> bytes_;
    std::size_t length_ = 0;
    bool fits_ = true;
};

// One name of a path, as a directory holds it.
using EntryName = NameText<NAME_MAX>;
// A whole path, as the system takes it.
using PathName = NameText<PATH_MAX>;

}  // namespace bbs
