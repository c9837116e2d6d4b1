#include "feeder/mailer_log.h"

#include "common/file_descriptor.h"
#include "common/file_path.h"
#include "feeder/end_of_file_mark.h"
#include "feeder/failure_sites.h"
#include "feeder/whole_append.h"

namespace bbs::feeder {

namespace {

RunStatus append_to_console(std::string_view block, TextWriter& console) {
    if (auto begun = console.begin_site(site::kWriteBlock); !begun) return begun;
    if (auto written = console.write(block); !written) return written;
    return console.flush();
}

}  // namespace

RunStatus append_to_log(std::string_view log_path, std::string_view block, TextWriter& console) {
    if (file_name_of(log_path).empty()) return append_to_console(block, console);

    auto file = at(site::kOpenLog, open_for_reading_and_appending(log_path));
    if (!file) return Unexpected{file.error()};
    if (auto cut = at(site::kCutLog, cut_at_end_of_file_mark(*file)); !cut) return cut;

    if (auto written = at(site::kWriteBlock, append_whole(*file, block)); !written) return written;
    return at(site::kCloseLog, file->close());
}

}  // namespace bbs::feeder
