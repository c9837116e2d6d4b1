#pragma once
// The displays' errors as values: the shared result type, whose error is a one-line message that
// names the setting or the file.

#include "common/result.h"

namespace display {

using Status = bbs::MessageStatus;
template <typename T>
using Result = bbs::MessageResult<T>;

}  // namespace display
