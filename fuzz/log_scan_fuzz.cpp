// Arbitrary logs through the real scan, with its buffered reader and run searches, against the
// plain reading of the same rules (plain_log_scan.h): every fast path must list the same calls,
// count the same total and leave the same day key, on any bytes and at any buffer size. The row
// written for each call holds no byte of a field that a terminal acts on.
//
// Input: one byte for the reader's buffer size and whether other threads read the log ahead, one
// for the day and one for the month of the run, then the log.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "bulletin/bulletin_writer.h"
#include "bulletin/log_reader.h"
#include "bulletin/log_scan.h"
#include "common/log_format.h"
#include "common/run_date.h"
#include "common/text_writer.h"
#include "memory_file.h"
#include "plain_log_scan.h"

namespace {

// Each listed call, by its fields and by the bulletin row written for it.
class RecordedRows final : public bbs::zembran::CallListing {
  public:
    bbs::RunResult<> list_call(const bbs::zembran::CallRow& row) override {
        rows.push_back(std::string(row.time_field) + "|" + std::string(row.connect_speed) + "|" +
                       std::string(row.caller_text) + "|" + std::string(row.location_text));
        bulletin_.hold({});
        bbs::TextWriter bulletin(bulletin_.open());
        if (!bbs::zembran::write_row(bulletin, row) || !bulletin.flush()) std::abort();
        check_row(bulletin_.bytes(), row);
        return {};
    }
    std::vector<std::string> rows;

  private:
    // The row is one line in its colour, with no byte that a terminal acts on between the colour
    // code and the line break; every other byte of the fields is there as it was.
    static void check_row(const std::string& bytes, const bbs::zembran::CallRow& row) {
        constexpr std::string_view kCyan = "\x1b[36m";
        if (!bytes.starts_with(kCyan) || !bytes.ends_with("\r\n")) std::abort();
        const std::string_view text =
            std::string_view(bytes).substr(kCyan.size(), bytes.size() - kCyan.size() - 2);
        for (char byte : text) {
            const auto code = static_cast<unsigned char>(byte);
            if (code == 0 || (code >= 7 && code <= 15) || code == 26 || code == 27 || code == 127)
                std::abort();
        }
        const std::size_t fill = row.caller_text.size() < 20 ? 21 - row.caller_text.size() : 1;
        const std::string expected = "     " + plain_shown(row.time_field) +
                                     " : : " + plain_shown(row.connect_speed) + " : " +
                                     plain_shown(row.caller_text) + std::string(fill, ' ') +
                                     " : : " + plain_shown(row.location_text);
        if (text != expected) std::abort();
    }
    static std::string plain_shown(std::string_view field) {
        std::string shown(field);
        for (char& byte : shown) {
            const auto code = static_cast<unsigned char>(byte);
            if (code == 0 || (code >= 7 && code <= 15) || code == 26 || code == 27 || code == 127)
                byte = ' ';
        }
        return shown;
    }

    fuzz::MemoryFile bulletin_;
};

// Small buffers put the buffer's end in every place of a line; the large ones are the program's.
std::size_t buffer_size_of(std::uint8_t choice) {
    if (choice < 224) return 1 + choice % 128;
    if (choice < 240) return 4096;
    return bbs::zembran::LogReader::kDefaultBufferSize;
}

// The same sizes read by the reader itself and read ahead.
bool read_ahead_of(std::uint8_t choice) {
    return choice < 224 ? choice >= 128 : choice % 2 == 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    static fuzz::MemoryFile file;
    const std::span<const std::uint8_t> log_bytes(data + 3, size - 3);
    file.hold(log_bytes);
    const bbs::RunDate today{1997, static_cast<std::uint16_t>(1 + data[2] % 12),
                             static_cast<std::uint16_t>(1 + data[1] % 31)};

    bbs::zembran::LogReader log(
        file.open(), buffer_size_of(data[0]),
        read_ahead_of(data[0]) ? 0 : bbs::zembran::LogReader::kReadAheadFrom);
    bbs::zembran::RunState state;
    state.day_key = bbs::log_format::day_key(today);
    state.month_key = bbs::log_format::month_key(today);
    state.sysop_marker = "SysOp";
    RecordedRows rows;
    if (!bbs::zembran::scan_log(log, state, rows)) std::abort();
    const fuzz::PlainScan real{rows.rows, state.calls_listed, std::string(state.day_key.view())};

    const fuzz::PlainScan plain = fuzz::plain_log_scan(
        std::string_view(reinterpret_cast<const char*>(log_bytes.data()), log_bytes.size()),
        bbs::log_format::day_key(today).view(), bbs::log_format::month_key(today).view());
    if (!(real == plain)) std::abort();
    return 0;
}
