#pragma once
// DOS error numbers, as the programs report them, and the failure that stops a run: an error number
// and the place in the program where the failing operation was made.

#include <cstdint>
#include <utility>

#include "common/name_text.h"
#include "common/result.h"

namespace bbs {

struct DosError {
    std::uint16_t number = 0;
    friend bool operator==(DosError, DosError) = default;
};

inline constexpr DosError kFileNotFound{2};
inline constexpr DosError kPathNotFound{3};
inline constexpr DosError kTooManyOpenFiles{4};
inline constexpr DosError kAccessDenied{5};
inline constexpr DosError kInvalidHandle{6};
inline constexpr DosError kDiskReadError{100};   // a read came short, or the device failed
inline constexpr DosError kDiskWriteError{101};  // a write came short: a full disk, a failed device

// An operation on a file: its value (none for DosResult<>) or the DOS error it failed with.
template <class T = void>
using DosResult = Result<T, DosError>;

// What kind of operation met the system error: the same errno means different things to an open,
// a read and a write.
enum class FileOperation { Open, Read, Write };

// Maps the system's errno after a failed file operation to the DOS error number.
DosError dos_error_from_errno(int error_number, FileOperation operation);

// The place of a failing operation, shown as two groups of four hexadecimal digits: the program
// unit and the call site within it. Each program keeps its own stable table of them.
struct Location {
    std::uint16_t unit = 0;
    std::uint16_t site = 0;
    friend bool operator==(Location, Location) = default;
};

struct Failure {
    DosError error;
    Location where;
};

// A step of a run: its value (none for RunResult<>) or the failure that stops the run.
template <class T = void>
using RunResult = Result<T, Failure>;

// A failed operation's error with the place of the operation attached; a success as it is.
inline RunResult<> at_site(Location site, const DosResult<>& status) {
    if (status) return {};
    return Unexpected{Failure{status.error(), site}};
}

template <class T>
RunResult<T> at_site(Location site, DosResult<T> result) {
    if (!result) return Unexpected{Failure{result.error(), site}};
    return std::move(*result);
}

using RuntimeErrorMessage = NameText<40>;

// "Runtime error 002 at 0001:0004." followed by CR LF.
RuntimeErrorMessage runtime_error_message(const Failure& failure);

}  // namespace bbs
