#include "bulletin/run.h"

#include <sys/stat.h>
#include <unistd.h>

#include <optional>

#include "bulletin/bulletin_file.h"
#include "bulletin/bulletin_writer.h"
#include "bulletin/failure_sites.h"
#include "bulletin/log_reader.h"
#include "bulletin/log_scan.h"
#include "bulletin/run_state.h"
#include "common/control_file.h"
#include "common/file_opening.h"
#include "common/log_format.h"
#include "common/result.h"

namespace bbs::zembran {

namespace {

// Small enough that each block the system copies is still in the processor's cache when it is
// scanned, large enough that the reads cost few system calls: of 32 KiB to 1 MiB, 256 KiB was a
// little the fastest. The reader's page-aligned buffer keeps the copies fast at every size.
constexpr std::size_t kLogBufferSize = 256 * 1024;

RunResult<> write_start_lines(TextWriter& console, const RunState& state) {
    BBS_TRY(console.begin_site(sites::kConsoleStartLines));
    BBS_TRY(console.write_number(state.day));
    BBS_TRY(console.write("-"));
    BBS_TRY(console.write_number(state.month));
    BBS_TRY(console.write("-"));
    BBS_TRY(console.write_number(state.year));
    BBS_TRY(console.write_line());
    BBS_TRY(console.write_line("Running ZEMBRAN version 1.01"));
    BBS_TRY(console.write_line("Please wait................."));
    // On the screen before anything else happens, also when the run stops at the control file.
    return console.flush();
}

class BulletinRows final : public CallListing {
  public:
    explicit BulletinRows(TextWriter& bulletin) : bulletin_(bulletin) {}
    RunResult<> list_call(const CallRow& row) override { return write_row(bulletin_, row); }

  private:
    TextWriter& bulletin_;
};

// A bulletin written in place that a failure (a full disk) cut short is cut back to its last whole
// line, so that the BBS never shows a caller half a row.
void keep_whole_lines(const TextWriter& bulletin) {
    struct stat info {};
    if (::fstat(bulletin.file().get(), &info) != 0 || !S_ISREG(info.st_mode)) return;
    (void)::ftruncate(bulletin.file().get(), static_cast<off_t>(bulletin.whole_lines_handed()));
}

// The steps from the header to the closed files, with the bulletin open.
RunResult<> write_bulletin(LogReader& log, TextWriter& bulletin, RunState& state) {
    state.sysop_marker = log_format::kSysOpWord;
    state.calls_listed = 0;

    BBS_TRY(write_header(bulletin, state.day, state.month, state.year));
    BulletinRows rows(bulletin);
    BBS_TRY(scan_log(log, state, rows));
    BBS_TRY(write_footer(bulletin, state.calls_listed));

    BBS_TRY(at_site(sites::kCloseLog, log.close()));
    return bulletin.close(sites::kCloseBulletin);
}

}  // namespace

RunResult<> run_bulletin(const RunDate& date, TextWriter& console, std::string_view control_file) {
    RunState state;
    state.year = date.year;
    state.month = date.month;
    state.day = date.day;

    BBS_TRY(write_start_lines(console, state));

    state.day_key = log_format::day_key(date);
    state.month_key = log_format::month_key(date);

    BBS_TRY_LET(control, at_site(sites::kReadControlFile, read_control_file(control_file)));
    state.log_path = control.line1;
    state.bulletin_path = control.line2;

    // The log must open before the bulletin is touched: a missing log keeps the last bulletin.
    BBS_TRY_LET(log_file, at_site(sites::kOpenLog, open_for_reading(state.log_path)));
    const std::size_t block_size = LogReader::block_size_for(log_file, kLogBufferSize);
    LogReader log(std::move(log_file), block_size);
    BBS_TRY_LET(replacement,
                at_site(sites::kCreateBulletin, BulletinFile::open(state.bulletin_path)));
    FileDescriptor bulletin_output = replacement.take_file();
    // Without a bulletin file the bulletin goes to the console, behind the start lines.
    std::optional<TextWriter> bulletin_file;
    if (!bulletin_output.is_standard_stream()) bulletin_file.emplace(std::move(bulletin_output));
    TextWriter& bulletin = bulletin_file ? *bulletin_file : console;

    // A failed read of the log, say, comes after the rows written before it: they are stored
    // first, and a failure to store them is what the run reports. A failed run leaves the old
    // bulletin, unless it is written in place.
    if (auto written = hand_over_before(bulletin, write_bulletin(log, bulletin, state)); !written) {
        if (bulletin_file && replacement.is_written_in_place()) keep_whole_lines(*bulletin_file);
        return written;
    }
    return at_site(sites::kPutBulletinInPlace, replacement.put_in_place());
}

}  // namespace bbs::zembran
