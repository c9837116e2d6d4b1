#pragma once
// Errors as values: an operation's outcome carries either its value or a one-line message.

#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace display {

struct Failure {
    std::string message;
};

class Status {
  public:
    Status() = default;  // success
    Status(Failure failure) : failure_(std::move(failure)) {}

    bool ok() const { return !failure_.has_value(); }
    const std::string& message() const { return failure_->message; }

  private:
    std::optional<Failure> failure_;
};

template <typename T>
class Result {
  public:
    Result(T value) : outcome_(std::move(value)) {}
    Result(Failure failure) : outcome_(std::move(failure)) {}

    bool ok() const { return std::holds_alternative<T>(outcome_); }
    const T& value() const { return std::get<T>(outcome_); }
    T& value() { return std::get<T>(outcome_); }
    const std::string& message() const { return std::get<Failure>(outcome_).message; }

  private:
    std::variant<T, Failure> outcome_;
};

}  // namespace display
