#pragma once
// The file a recording is written to (ADVERT_RECORD): a regular file, or a new one. Anything else
// is refused at once: a FIFO without a reader would hold the run for ever, and a device is not
// what a sysop means by a recording. The name is reached under the protection of shared
// directories, as every file the programs open (common/protected_path.h).

#include <filesystem>

#include "common/result.h"

namespace display {

// The open descriptor, which the caller closes; the message quotes the name.
bbs::MessageResult<int> open_recording(const std::filesystem::path& path);

}  // namespace display
