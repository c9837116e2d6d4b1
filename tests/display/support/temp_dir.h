#pragma once

#include "support/temp_dir.h"

namespace pc::display::testing {

using TempDir = test_support::TempDir;

}  // namespace pc::display::testing
