#pragma once
// Errors as values, for every part of the system: an operation gives either its result or the error
// that stopped it, and the caller decides. Only a program's main turns an error into a message and
// an exit code. BBS_TRY and BBS_TRY_LET return a step's error early, so that a sequence of steps
// reads as the steps.

#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace bbs {

template <class E>
struct Unexpected {
    E error;
};
template <class E>
Unexpected(E) -> Unexpected<E>;

template <class T, class E>
class [[nodiscard]] Result {
  public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}  // NOLINT: implicit
    Result(Unexpected<E> failure)                                          // NOLINT: implicit
        : state_(std::in_place_index<1>, std::move(failure.error)) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }
    T& value() { return std::get<0>(state_); }
    const T& value() const { return std::get<0>(state_); }
    T& operator*() { return value(); }
    const T& operator*() const { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    const E& error() const { return std::get<1>(state_); }

  private:
    std::variant<T, E> state_;
};

template <class E>
class [[nodiscard]] Result<void, E> {
  public:
    Result() = default;
    Result(Unexpected<E> failure) : error_(std::move(failure.error)) {}  // NOLINT: implicit

    bool ok() const { return !error_.has_value(); }
    explicit operator bool() const { return ok(); }
    const E& error() const { return *error_; }

  private:
    std::optional<E> error_;
};

// The error of an operation whose failure a person reads and fixes: one line that says what is
// wrong, naming the setting or the file.
struct ErrorMessage {
    std::string text;
};

template <class T = void>
using MessageResult = Result<T, ErrorMessage>;

// The error of a failed result, to be given on as the error of another.
template <class T, class E>
Unexpected<E> error_of(const Result<T, E>& failed) {
    return Unexpected{failed.error()};
}

inline Unexpected<ErrorMessage> error_message(std::string text) {
    return Unexpected{ErrorMessage{std::move(text)}};
}

}  // namespace bbs

// Runs a step and, when it failed, returns its error from the calling function, whose own result
// has the same error type:
//     BBS_TRY(console.write("-"));
//     BBS_TRY(console.flush());
#define BBS_TRY(step)                                               \
    do {                                                            \
        if (auto&& bbs_try_outcome = (step); !bbs_try_outcome.ok()) \
            return ::bbs::error_of(bbs_try_outcome);                \
    } while (false)

// Runs a step that gives a value and, when it failed, returns its error from the calling function;
// otherwise declares `name` as the value itself:
//     BBS_TRY_LET(file, open_for_reading(path));
//     TextReader reader(std::move(file), 512);
#define BBS_TRY_LET(name, step) BBS_TRY_LET_AS(name, step, BBS_TRY_JOINED(bbs_try_let_, __LINE__))
#define BBS_TRY_LET_AS(name, step, outcome)             \
    auto outcome = (step);                              \
    if (!outcome.ok()) return ::bbs::error_of(outcome); \
    auto name = std::move(outcome.value())
#define BBS_TRY_JOINED(a, b) BBS_TRY_JOINED_AGAIN(a, b)
#define BBS_TRY_JOINED_AGAIN(a, b) a##b
