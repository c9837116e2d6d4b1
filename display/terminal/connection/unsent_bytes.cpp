#include "display/terminal/connection/unsent_bytes.h"

#include <algorithm>

namespace display::terminal::connection {

bool UnsentBytes::add_answers(std::string_view answers) {
    if (answer_bytes_ + answers.size() > kMaxAnswerBytes) return false;
    bytes_ += answers;
    answer_bytes_ += answers.size();
    return true;
}

void UnsentBytes::taken(std::size_t count) {
    count = std::min(count, bytes_.size());
    bytes_.erase(0, count);
    answer_bytes_ = std::min(answer_bytes_, bytes_.size());
}

}  // namespace display::terminal::connection
