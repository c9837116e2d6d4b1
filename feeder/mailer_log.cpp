#include "feeder/mailer_log.h"

#include "common/file_opening.h"
#include "common/file_path.h"
#include "feeder/end_of_file_mark.h"
#include "feeder/failure_sites.h"
#include "feeder/whole_append.h"

namespace bbs::feeder {

namespace {

RunResult<> append_to_console(std::string_view block, TextWriter& console) {
    BBS_TRY(console.begin_site(sites::kWriteBlock));
    BBS_TRY(console.write(block));
    return console.flush();
}

}  // namespace

RunResult<> append_to_log(std::string_view log_path, std::string_view block, TextWriter& console) {
    if (file_name_of(log_path).empty()) return append_to_console(block, console);

    BBS_TRY_LET(file, at_site(sites::kOpenLog, open_for_reading_and_appending(log_path)));
    BBS_TRY(at_site(sites::kCutLog, cut_at_end_of_file_mark(file)));

    BBS_TRY(at_site(sites::kWriteBlock, append_whole(file, block)));
    return at_site(sites::kCloseLog, file.close());
}

}  // namespace bbs::feeder
