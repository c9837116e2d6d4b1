#include "bulletin/bulletin_writer.h"

#include "bulletin/cuts.h"
#include "bulletin/failure_sites.h"
#include "bulletin/shown_text.h"
#include "common/log_format.h"

namespace bbs::zembran {

namespace {

constexpr std::string_view kRed = "\x1b[31m";
constexpr std::string_view kGreen = "\x1b[32m";
constexpr std::string_view kYellow = "\x1b[33m";
constexpr std::string_view kBlue = "\x1b[34m";
constexpr std::string_view kCyan = "\x1b[36m";

// 74 times byte 0xC4, the single horizontal line of code page 437.
constexpr std::string_view kHorizontalLine =
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xC4\xC4\xC4\xC4\xC4";
static_assert(kHorizontalLine.size() == 74);

// The caller column is the one fixed-width column of a row: the caller, then blanks up to 21.
constexpr std::string_view kCallerColumnBlanks = "                     ";

// Writes piece after piece for one site of the bulletin and keeps the first failure; after it
// nothing more is written, so a full disk is reported by the write that met it.
class Pieces {
  public:
    Pieces(TextWriter& bulletin, Location site)
        : bulletin_(bulletin), status_(bulletin.begin_site(site)) {}

    Pieces& operator<<(std::string_view text) {
        if (status_) status_ = bulletin_.write(text);
        return *this;
    }
    Pieces& operator<<(long number) {
        if (status_) status_ = bulletin_.write_number(number);
        return *this;
    }
    Pieces& separator() { return *this << kBlue << kHorizontalLine << kLineBreak; }

    RunResult<> status() const { return status_; }

  private:
    TextWriter& bulletin_;
    RunResult<> status_;
};

}  // namespace

RunResult<> write_header(TextWriter& bulletin, std::uint16_t day, std::uint16_t month,
                         std::uint16_t year) {
    Pieces out(bulletin, sites::kWriteHeader);
    out << "\x1b[?7h\x1b[40m\x1b[2J\x1b[40m" << kLineBreak;
    out << kYellow << "                          TODAYS INCOMING CALLERS" << kLineBreak;
    out << kRed << "                                 " << long{day} << "-" << long{month} << "-"
        << long{year} << kLineBreak;
    out.separator();
    out << kGreen << "       TIME         BAUD          CALLER               LOCATION"
        << kLineBreak;
    out.separator();
    out << kLineBreak;
    return out.status();
}

RunResult<> write_row(TextWriter& bulletin, const CallRow& row) {
    const std::size_t fill = row.caller_text.size() < kCallerColumnBlanks.size()
                                 ? kCallerColumnBlanks.size() - row.caller_text.size()
                                 : 1;
    // Room for the widest fields a row can carry; the texts of the log are shown without the
    // bytes that would act on a caller's terminal.
    char time_field[log_format::TimeField::kMaxLength], connect_speed[ConnectSpeed::kMaxLength];
    char caller_text[log_format::CallerText::kMaxLength],
        location_text[log_format::LocationText::kMaxLength];
    Pieces out(bulletin, sites::kWriteRow);
    out << kCyan << "     " << shown_text(row.time_field.substr(0, sizeof time_field), time_field)
        << " : : " << shown_text(row.connect_speed.substr(0, sizeof connect_speed), connect_speed)
        << " : " << shown_text(row.caller_text.substr(0, sizeof caller_text), caller_text)
        << kCallerColumnBlanks.substr(0, fill)
        << " : : " << shown_text(row.location_text.substr(0, sizeof location_text), location_text)
        << kLineBreak;
    return out.status();
}

RunResult<> write_footer(TextWriter& bulletin, std::int32_t calls_listed) {
    Pieces out(bulletin, sites::kWriteFooter);
    out << kLineBreak;
    out << kRed << "                            TOTAL CALLS TODAY = " << long{calls_listed}
        << kLineBreak;
    out.separator();
    out << kYellow << "         ZEMBRAN - written at the Brimel BBS, 24hrs " << kCreditTelephone
        << " " << kLineBreak;
    out.separator();
    out << kLineBreak;
    out << "\x1b[255D\x1b[0;1;32mPress [\x1b[34mENTER\x1b[32m] to continue\x1b[0m \x1b[D\x01"
        << kLineBreak;
    return out.status();
}

}  // namespace bbs::zembran
