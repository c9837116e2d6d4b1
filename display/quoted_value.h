#pragma once
// The displays' messages quote values and paths as every message of the programs does.

#include "common/quoted_value.h"

namespace display {

using bbs::quoted_value;

}  // namespace display
