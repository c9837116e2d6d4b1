#pragma once
// Appending the report block to the mailer's log. The log must exist; it is never created. The
// block goes to the file in one write call, so that the mailer, appending at the same time, never
// has its lines mixed into it, and whole or not at all (whole_append.h). An empty path makes the
// console the log: the block then goes through the console's own writer, after everything shown so
// far.

#include <string_view>

#include "common/dos_error.h"
#include "common/text_writer.h"

namespace bbs::feeder {

RunResult<> append_to_log(std::string_view log_path, std::string_view block, TextWriter& console);

}  // namespace bbs::feeder
