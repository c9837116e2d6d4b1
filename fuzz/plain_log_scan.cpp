#include "plain_log_scan.h"

#include <array>
#include <initializer_list>

#include "bulletin/cuts.h"

namespace fuzz {

namespace {

// The log as a DOS text file: it ends before its first end-of-file mark.
class PlainLog {
  public:
    explicit PlainLog(std::string_view bytes) : bytes_(bytes.substr(0, bytes.find('\x1a'))) {}

    bool at_end() const { return position_ >= bytes_.size(); }

    // Up to `width` characters of the line, stopping before its CR and at the end.
    std::string read_field(std::size_t width) {
        std::string field;
        while (field.size() < width && !at_end() && bytes_[position_] != '\r')
            field += bytes_[position_++];
        return field;
    }

    void next_line() {
        while (!at_end() && bytes_[position_] != '\r')
            ++position_;
        if (at_end()) return;
        ++position_;
        if (!at_end() && bytes_[position_] == '\n') ++position_;
    }

    // The fields of one way of reading a line, then the move to the next line.
    template <std::size_t K>
    std::array<std::string, K> read_line(const std::array<std::size_t, K>& widths) {
        std::array<std::string, K> fields;
        for (std::size_t i = 0; i < K; ++i)
            fields[i] = read_field(widths[i]);
        next_line();
        return fields;
    }

  private:
    std::string_view bytes_;
    std::size_t position_ = 0;
};

// string_view compares bytes as unsigned values, the shorter text first where one starts the other.
bool sorts_outside(std::string_view text, std::string_view low, std::string_view high) {
    return text.compare(low) < 0 || text.compare(high) > 0;
}

std::string text_cut(const std::string& text) {
    return text.substr(0, bbs::zembran::text_cut_length(text));
}

}  // namespace

PlainScan plain_log_scan(std::string_view bytes, std::string_view day, std::string_view month) {
    PlainLog log(bytes);
    PlainScan scan;
    std::string day_key(day);
    const std::string month_key(month);
    std::string day_field, connect_speed;
    for (bool first_pass = true; !log.at_end(); first_pass = false) {
        if (first_pass) {
            // Month skip: at least one line.
            for (;;) {
                const auto [tim, tom] = log.read_line<2>({2, 3});
                day_field = tim;
                if (tom == month_key || sorts_outside(tom, "/01", "/12")) break;
            }
        }
        // Day skip.
        while (day_field != day_key) {
            day_field = log.read_line<5>({2, 15, 8, 6, 55})[0];
            if (sorts_outside(day_field, "01", "31")) day_field = day_key;
        }
        // Incoming-call line.
        const auto incoming = log.read_line<5>({2, 15, 8, 6, 55});
        day_field = incoming[0];
        if (incoming[2] != "Incoming") continue;
        connect_speed = std::string(bbs::zembran::speed_cut(incoming[4]).view());
        // Kind line.
        const auto kind = log.read_line<4>({2, 4, 9, 6});
        day_field = kind[0];
        std::string time_field = kind[2];
        if (kind[3] == "Human " || kind[3] == "! Runn" || kind[3] == "Handsh") continue;
        // SysOp search.
        bool found = false;
        std::string caller_text;
        while (!found && !log.at_end()) {
            const auto sysop = log.read_line<5>({2, 4, 9, 5, 40});
            day_field = sysop[0];
            time_field = sysop[2];
            caller_text = sysop[4];
            found = sysop[3] == "SysOp";
        }
        if (!found) continue;
        // Listing: the System line's day field becomes the day key.
        const auto system = log.read_line<4>({2, 13, 7, 50});
        day_key = system[0];
        scan.rows.push_back(time_field + "|" + connect_speed + "|" + text_cut(caller_text) + "|" +
                            text_cut(system[3]));
        ++scan.calls_listed;
    }
    scan.day_key = day_key;
    return scan;
}

}  // namespace fuzz
