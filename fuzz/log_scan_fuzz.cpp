// Arbitrary logs through the real scan, with its buffered reader and run searches, against the
// plain reading of the same rules (plain_log_scan.h): every fast path must list the same calls,
// count the same total and leave the same day key, on any bytes and at any buffer size.
//
// Input: one byte for the reader's buffer size, one for the day and one for the month of the run,
// then the log.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "bulletin/log_scan.h"
#include "common/run_date.h"
#include "common/text_reader.h"
#include "memory_file.h"
#include "plain_log_scan.h"

namespace {

class RecordedRows final : public bbs::zembran::CallListing {
  public:
    bbs::RunStatus list_call(const bbs::zembran::RunState& state) override {
        rows.push_back(std::string(state.SND.view()) + "|" + std::string(state.SPEED.view()) + "|" +
                       std::string(state.LIN.view()) + "|" + std::string(state.LOCAT.view()));
        return {};
    }
    std::vector<std::string> rows;
};

// Small buffers put the buffer's end in every place of a line; the large ones are the program's.
std::size_t buffer_size_of(std::uint8_t choice) {
    if (choice < 224) return 1 + choice % 128;
    if (choice < 240) return 4096;
    return bbs::TextReader::kDefaultBufferSize;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    static fuzz::MemoryFile file;
    const std::span<const std::uint8_t> log(data + 3, size - 3);
    file.hold(log);
    const bbs::RunDate today{1997, static_cast<std::uint16_t>(1 + data[2] % 12),
                             static_cast<std::uint16_t>(1 + data[1] % 31)};

    bbs::TextReader F(file.open(), buffer_size_of(data[0]));
    bbs::zembran::RunState state;
    state.S = bbs::day_key(today);
    state.M = bbs::month_key(today);
    state.SYSO = "SysOp";
    RecordedRows rows;
    if (!bbs::zembran::scan_log(F, state, rows)) std::abort();
    const fuzz::PlainScan real{rows.rows, state.N, std::string(state.S.view())};

    const fuzz::PlainScan plain = fuzz::plain_log_scan(
        std::string_view(reinterpret_cast<const char*>(log.data()), log.size()),
        bbs::day_key(today).view(), bbs::month_key(today).view());
    if (!(real == plain)) std::abort();
    return 0;
}
