#pragma once

#include "support/temp_dir.h"

namespace display::testing {

using TempDir = test_support::TempDir;

}  // namespace display::testing
