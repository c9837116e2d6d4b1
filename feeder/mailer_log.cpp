#include "feeder/mailer_log.h"

#include "common/file_descriptor.h"
#include "common/file_path.h"
#include "feeder/end_of_file_mark.h"
#include "feeder/failure_sites.h"
#include "feeder/report_block.h"

namespace bbs::feeder {

namespace {

RunStatus append_to_console(std::string_view block, TextWriter& console) {
    if (auto written = at(site::kWriteBlock, console.write(block)); !written) return written;
    return at(site::kCloseLog, console.flush());
}

}  // namespace

RunStatus append_to_log(std::string_view LOG, std::string_view block, TextWriter& console) {
    if (file_name_of(LOG).empty()) return append_to_console(block, console);

    // What the console shows so far goes out first, in case the log is the console's own device.
    if (auto flushed = at(site::kFlushConsole, console.flush()); !flushed) return flushed;
    auto file = at(site::kOpenLog, open_for_reading_and_appending(LOG));
    if (!file) return Unexpected{file.error()};
    if (auto cut = at(site::kCutLog, cut_at_end_of_file_mark(*file)); !cut) return cut;

    // A buffer as large as the longest block, so the flush hands the whole block over at once.
    TextWriter log(std::move(*file), kMaxReportBlockSize);
    if (auto written = at(site::kWriteBlock, log.write(block)); !written) return written;
    if (auto flushed = at(site::kWriteBlock, log.flush()); !flushed) return flushed;
    return at(site::kCloseLog, log.close());
}

}  // namespace bbs::feeder
