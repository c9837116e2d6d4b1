// Arbitrary last-caller files through the record file reader, the record decoder and the report
// block, against a plain reading of the record layout: the count is the whole records, every
// record read decodes as its bytes say (a length byte beyond its field takes the field's width), a
// partial record at the end is a short read, and the block for the last record has the bytes of its
// five lines, with no byte of a field that ends a line or the log. A small file is also read as a
// stream (a pipe), which must give the same count and the same last record.
//
// Input: one byte for the reader's buffer size, one for the day and one for the month of the run,
// then the file.

#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/log_format.h"
#include "common/run_date.h"
#include "feeder/last_caller_file.h"
#include "feeder/report_block.h"
#include "memory_file.h"

namespace {

using bbs::feeder::kLastCallSize;
using bbs::feeder::LastCall;

struct PlainRecord {
    std::string name, city, logon_time;
    std::uint16_t baud = 0;
    friend bool operator==(const PlainRecord&, const PlainRecord&) = default;
};

std::string plain_string(const std::uint8_t* field, std::size_t width) {
    return std::string(reinterpret_cast<const char*>(field + 1),
                       std::min<std::size_t>(field[0], width));
}

PlainRecord plain_record(const std::uint8_t* record) {
    return {plain_string(record + 1, 35), plain_string(record + 73, 25),
            plain_string(record + 105, 5),
            static_cast<std::uint16_t>(record[99] | record[100] << 8)};
}

PlainRecord fields_of(const LastCall& record) {
    return {std::string(record.name.view()), std::string(record.city.view()),
            std::string(record.logon_time.view()), record.baud};
}

// A field as the log holds it: every control code and DEL as a blank.
std::string plain_log_text(std::string text) {
    for (char& byte : text) {
        if (static_cast<unsigned char>(byte) < 32 || byte == 127) byte = ' ';
    }
    return text;
}

std::string plain_block(const std::string& keys, const PlainRecord& call) {
    const std::string prefix = keys + " " + plain_log_text(call.logon_time);
    return "\r\n" + prefix + ":RA Zembran reports BBS call\r\n" + prefix +
           ":RA   Incoming call: CONNECT " + std::to_string(call.baud) + "\r\n" + prefix +
           ":RA Remote caller detected\r\n" + prefix + ":RA SysOp: " + plain_log_text(call.name) +
           ",\r\n" + prefix + ":RA System: " + plain_log_text(call.city) + ",\r\n";
}

// Whatever the record holds, the block is a bare line break and five lines, each ended by CR LF
// and holding no other CR or LF, and no end-of-file mark anywhere.
bool is_six_whole_lines(std::string_view block) {
    if (block.find(static_cast<char>(26)) != std::string_view::npos) return false;
    int lines = 0;
    for (std::size_t start = 0; start < block.size(); ++lines) {
        const std::size_t end = block.find_first_of("\r\n", start);
        if (end == std::string_view::npos || block.substr(end, 2) != "\r\n") return false;
        start = end + 2;
    }
    return lines == 6;
}

struct Walk {
    std::uint32_t count = 0;
    std::uint32_t read = 0;
    bool short_read = false;
    std::optional<LastCall> last;
};

// Walks the file as the feeder does: count, then end test and read until the end or a failure.
Walk walk(bbs::feeder::LastCallerFile& file, std::span<const std::uint8_t> bytes, bool stream) {
    Walk walked;
    auto count = file.count();
    if (!count) std::abort();
    walked.count = *count;
    for (;;) {
        auto end = file.at_end();
        if (!end) std::abort();
        if (*end) break;
        LastCall record;
        const bbs::DosResult<> read = file.read_next(record);
        if (!read) {
            if (read.error() != bbs::kDiskReadError) std::abort();
            walked.short_read = true;
            break;
        }
        // A stream keeps its last whole record only; a disk file is read record by record.
        const std::uint8_t* bytes_of_record = bytes.data() + walked.read * kLastCallSize;
        ++walked.read;
        if (!stream && !(fields_of(record) == plain_record(bytes_of_record))) std::abort();
        walked.last = record;
    }
    if (!file.close()) std::abort();
    return walked;
}

bbs::FileDescriptor pipe_holding(std::span<const std::uint8_t> bytes) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) std::abort();
    if (!bytes.empty() &&
        ::write(ends[1], bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
        std::abort();
    ::close(ends[1]);
    return bbs::FileDescriptor(ends[0]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    static fuzz::MemoryFile memory;
    const std::span<const std::uint8_t> bytes(data + 3, size - 3);
    const std::size_t buffer_records =
        data[0] < 240 ? 1 + data[0] % 8 : bbs::feeder::LastCallerFile::kDefaultBufferRecords;
    const std::size_t whole = bytes.size() / kLastCallSize;

    memory.hold(bytes);
    bbs::feeder::LastCallerFile file(buffer_records);
    if (!file.open(memory.open())) std::abort();
    const Walk walked = walk(file, bytes, false);
    if (walked.count != whole || walked.read != whole) std::abort();
    if (walked.short_read != (bytes.size() % kLastCallSize != 0)) std::abort();

    if (walked.last) {
        const bbs::RunDate today{1997, static_cast<std::uint16_t>(1 + data[2] % 12),
                                 static_cast<std::uint16_t>(1 + data[1] % 31)};
        const auto day = bbs::log_format::day_key(today);
        const auto month = bbs::log_format::month_key(today);
        const bbs::feeder::ReportBlock block =
            bbs::feeder::build_report_block(day, month, *walked.last);
        const std::string keys = std::string(day.view()) + std::string(month.view());
        if (block.view() != plain_block(keys, fields_of(*walked.last))) std::abort();
        if (!is_six_whole_lines(block.view())) std::abort();
    }

    // A pipe takes 64 KiB without a reader.
    if (bytes.size() <= 60000) {
        bbs::feeder::LastCallerFile stream(buffer_records);
        if (!stream.open(pipe_holding(bytes))) std::abort();
        const Walk streamed = walk(stream, bytes, true);
        if (streamed.count != whole || streamed.read != whole ||
            streamed.short_read != walked.short_read)
            std::abort();
        if (walked.last && !(fields_of(*streamed.last) == fields_of(*walked.last))) std::abort();
    }
    return 0;
}
