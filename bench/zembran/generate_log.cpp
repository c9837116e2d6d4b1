// Writes a mailer's log of many years for the zembran benchmark: day after day from 1 January
// 1990, each day opened by the mailer's date banner and filled with mail sessions, events,
// refused and human calls, and the five-line blocks that the feeder appends for BBS callers. Stops
// after the first whole day that brings the log to the size asked for, and prints that day's date
// (YYYY-MM-DD), the date to run zembran on. The days' contents do not depend on their dates, so a
// log of the same size that ends on another day (today, say) begins that many days earlier.
//
//   generate_log OUTPUT BYTES [FIRST-DAY]    (FIRST-DAY as YYYY-MM-DD; 1990-01-01 unless given)

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// xorshift64*: fast, and the same log on every machine.
class Random {
  public:
    std::uint64_t next() {
        state_ ^= state_ >> 12;
        state_ ^= state_ << 25;
        state_ ^= state_ >> 27;
        return state_ * 2685821657736338717ULL;
    }
    unsigned below(unsigned bound) { return static_cast<unsigned>(next() % bound); }

  private:
    std::uint64_t state_ = 0x1997062318461215ULL;
};

class Output {
  public:
    explicit Output(std::FILE* file) : file_(file) {}
    ~Output() { flush(); }
    void put(std::string_view text) {
        if (used_ + text.size() > sizeof buffer_) flush();
        std::memcpy(buffer_ + used_, text.data(), text.size());
        used_ += text.size();
        written_ += text.size();
    }
    void flush() {
        if (used_ > 0 && std::fwrite(buffer_, 1, used_, file_) != used_) {
            std::perror("write");
            std::exit(1);
        }
        used_ = 0;
    }
    std::uint64_t written() const { return written_; }

  private:
    std::FILE* file_;
    char buffer_[1 << 20];
    std::size_t used_ = 0;
    std::uint64_t written_ = 0;
};

struct Date {
    int year, month, day;
};

int days_in(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

Date next_day(Date date) {
    if (++date.day > days_in(date.year, date.month)) {
        date.day = 1;
        if (++date.month > 12) {
            date.month = 1;
            ++date.year;
        }
    }
    return date;
}

void two_digits(std::string& text, int value) {
    text += static_cast<char>('0' + value / 10 % 10);
    text += static_cast<char>('0' + value % 10);
}

constexpr const char* kNames[] = {
    "Arthur Pendle", "Mavis Grubb",   "Colin Fairweather", "Janet Holroyd", "Ken Oddie",
    "Priya Anand",   "Derek Trotter", "Sue Lawley-Finch",  "Ian McKellar",  "Gwen Probert-Jones"};
constexpr const char* kTowns[] = {"Greenford", "Hebden Bridge", "Llandudno",     "Ely",
                                  "Stoke",     "Penzance",      "Milton Keynes", "Oban"};
constexpr const char* kSpeeds[] = {"2400", "9600", "14400", "16800", "19200", "28800", "33600"};
constexpr const char* kFiles[] = {"0A1B2C3D.MO1", "NODEDIFF.A45", "FILES.ZIP", "ECHOTAG.PKT",
                                  "9F2E01AA.TH3"};

class Day {
  public:
    Day(Output& out, Random& random, Date date) : out_(out), random_(random), date_(date) {}

    void write() {
        banner();
        // A busy hub: a few hundred sessions a day, spread over the day.
        const int sessions = 300 + static_cast<int>(random_.below(300));
        const unsigned gap = 2 * 80000 / static_cast<unsigned>(sessions);
        for (int i = 0; i < sessions; ++i) {
            clock_ += static_cast<int>(random_.below(gap));
            switch (random_.below(10)) {
                case 0:
                case 1:
                case 2:
                    outbound_session();
                    break;
                case 3:
                case 4:
                    mail_call();
                    break;
                case 5:
                    human_call();
                    break;
                case 6:
                    event();
                    break;
                default:
                    bbs_call();
                    break;
            }
        }
    }

  private:
    std::string prefix(int seconds) {
        std::string line;
        two_digits(line, date_.day);
        line += '/';
        two_digits(line, date_.month);
        line += ' ';
        const int t = std::min(seconds, 86399);
        two_digits(line, t / 3600);
        line += ':';
        two_digits(line, t / 60 % 60);
        line += ':';
        two_digits(line, t % 60);
        line += ' ';
        return line;
    }
    void line(const std::string& text) {
        out_.put(text);
        out_.put("\r\n");
    }
    void dated(std::string_view text) {
        clock_ += static_cast<int>(random_.below(4));
        line(prefix(clock_) + std::string(text));
    }
    const char* any(const char* const* items, unsigned count) {
        return items[random_.below(count)];
    }
    std::string speed() { return any(kSpeeds, std::size(kSpeeds)); }

    void banner() {
        static constexpr const char* kWeekdays[] = {"Mon", "Tue", "Wed", "Thu",
                                                    "Fri", "Sat", "Sun"};
        static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
        std::string text = "----------  ";
        text += kWeekdays[random_.below(7)];
        text += ' ';
        two_digits(text, date_.day);
        text += ' ';
        text += kMonths[date_.month - 1];
        text += ' ';
        two_digits(text, date_.year % 100);
        text += ", FrontDoor 2.12.SW";
        line(text);
        clock_ = static_cast<int>(random_.below(300));
        dated(" Begin, FrontDoor 2.12.SW (Quillmoor node 2:250/1997)");
    }
    void outbound_session() {
        const std::string node = "2:250/" + std::to_string(100 + random_.below(800));
        dated(" Dialing " + node + " (01632 96" + std::to_string(1000 + random_.below(9000)) + ")");
        dated(" CONNECT " + speed() + "/ARQ/V42BIS");
        dated(" Session with " + node + " The Other Place BBS");
        const unsigned files = 1 + random_.below(8);
        for (unsigned i = 0; i < files; ++i) {
            dated(" Sending " + std::string(any(kFiles, std::size(kFiles))) + " (" +
                  std::to_string(random_.below(300000)) + " bytes)");
            dated(" CPS: " + std::to_string(200 + random_.below(3200)) + " (" +
                  std::to_string(random_.below(300000)) + " bytes), 98% efficiency");
        }
        if (random_.below(20) == 0)
            dated(" Modem init: ATZ&C1&D2S0=0S95=47X4M1L2" + std::string(180, '#'));
        dated(" End of session");
    }
    void mail_call() {
        dated("  Incoming call: CONNECT " + speed() + "/ARQ/V42BIS");
        dated("Handshake: EMSI, FrontDoor 2.02");
        dated(" Session with 2:250/" + std::to_string(100 + random_.below(800)));
        dated(" Received ECHOTAG.PKT (" + std::to_string(random_.below(90000)) + " bytes)");
        dated(" End of session");
    }
    void human_call() {
        dated("  Incoming call: CONNECT " + speed());
        dated("Human caller, passing to BBS");
        dated(" Exit to BBS with errorlevel 100");
    }
    void event() { dated("! Running event " + std::to_string(1 + random_.below(9))); }
    void bbs_call() {
        // The feeder's block: an empty line, then its five report lines, all with the log-on time.
        const std::string time = prefix(clock_).substr(0, 11);
        line("");
        line(time + ":RA Zembran reports BBS call");
        line(time + ":RA   Incoming call: CONNECT " + speed());
        line(time + ":RA Remote caller detected");
        line(time + ":RA SysOp: " + any(kNames, std::size(kNames)) + ",");
        line(time + ":RA System: " + any(kTowns, std::size(kTowns)) + ",");
    }

    Output& out_;
    Random& random_;
    Date date_;
    int clock_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    Date date{1990, 1, 1};
    if ((argc != 3 && argc != 4) ||
        (argc == 4 && std::sscanf(argv[3], "%d-%d-%d", &date.year, &date.month, &date.day) != 3)) {
        std::fprintf(stderr, "usage: %s OUTPUT BYTES [FIRST-DAY as YYYY-MM-DD]\n", argv[0]);
        return 2;
    }
    std::FILE* file = std::fopen(argv[1], "wb");
    if (!file) {
        std::perror(argv[1]);
        return 1;
    }
    const std::uint64_t wanted = std::strtoull(argv[2], nullptr, 10);
    Random random;
    {
        Output out(file);
        for (;;) {
            Day(out, random, date).write();
            if (out.written() >= wanted) break;
            date = next_day(date);
        }
    }
    if (std::fclose(file) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    std::printf("%04d-%02d-%02d\n", date.year, date.month, date.day);
    return 0;
}
