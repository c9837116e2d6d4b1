#include "feeder/mailer_log.h"

#include "common/file_descriptor.h"
#include "common/file_path.h"
#include "feeder/end_of_file_mark.h"
#include "feeder/failure_sites.h"
#include "feeder/report_block.h"

namespace bbs::feeder {

namespace {

RunStatus append_to_console(std::string_view block, TextWriter& console) {
    if (auto begun = console.begin_site(site::kWriteBlock); !begun) return begun;
    if (auto written = console.write(block); !written) return written;
    return console.flush();
}

}  // namespace

RunStatus append_to_log(std::string_view LOG, std::string_view block, TextWriter& console) {
    if (file_name_of(LOG).empty()) return append_to_console(block, console);

    auto file = at(site::kOpenLog, open_for_reading_and_appending(LOG));
    if (!file) return Unexpected{file.error()};
    if (auto cut = at(site::kCutLog, cut_at_end_of_file_mark(*file)); !cut) return cut;

    // A buffer as large as the longest block, so the flush hands the whole block over at once.
    TextWriter log(std::move(*file), kMaxReportBlockSize);
    if (auto begun = log.begin_site(site::kWriteBlock); !begun) return begun;
    if (auto written = log.write(block); !written) return written;
    if (auto flushed = log.flush(); !flushed) return flushed;
    return log.close(site::kCloseLog);
}

}  // namespace bbs::feeder
