#pragma once
// The window module's file, checked before the dynamic loader may map it: the loader maps what the
// file's headers say without reading it, so a file cut short kills the process with SIGBUS when a
// page past its end is touched, and it runs the module's constructors before anyone can ask the
// module for its version. Everything is read with pread from one open descriptor, which is then
// the one loaded, so the file checked is the file loaded.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "common/file_descriptor.h"
#include "common/result.h"

namespace display::window {

// Opens the module without waiting (a FIFO at its name would wait for a writer) and checks that it
// is a regular file of the machine's ELF class whose size holds everything its program and section
// headers place in it. The error is the reason, for a message that names the file.
bbs::MessageResult<bbs::FileDescriptor> open_module_file(const std::filesystem::path& path);

// The version text in the module's version note; empty when it has none.
bbs::MessageResult<std::string> module_version(const bbs::FileDescriptor& module);

// What the file's headers need of it, checked against its size: the reason when it falls short.
bbs::MessageResult<> check_module_extents(const bbs::FileDescriptor& module, std::uint64_t size);

}  // namespace display::window
