#include "bulletin/bulletin_writer.h"

#include "bulletin/failure_sites.h"
#include "bulletin/run_state.h"
#include "bulletin/shown_text.h"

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
    Pieces(TextWriter& TC, Location site) : TC_(TC), status_(TC.begin_site(site)) {}

    Pieces& operator<<(std::string_view text) {
        if (status_) status_ = TC_.write(text);
        return *this;
    }
    Pieces& operator<<(long number) {
        if (status_) status_ = TC_.write_number(number);
        return *this;
    }
    Pieces& separator() { return *this << kBlue << kHorizontalLine << kLineBreak; }

    RunStatus status() const { return status_; }

  private:
    TextWriter& TC_;
    RunStatus status_;
};

}  // namespace

RunStatus write_header(TextWriter& TC, std::uint16_t DAY, std::uint16_t MONTH, std::uint16_t YEAR) {
    Pieces out(TC, sites::kWriteHeader);
    out << "\x1b[?7h\x1b[40m\x1b[2J\x1b[40m" << kLineBreak;
    out << kYellow << "                          TODAYS INCOMING CALLERS" << kLineBreak;
    out << kRed << "                                 " << long{DAY} << "-" << long{MONTH} << "-"
        << long{YEAR} << kLineBreak;
    out.separator();
    out << kGreen << "       TIME         BAUD          CALLER               LOCATION"
        << kLineBreak;
    out.separator();
    out << kLineBreak;
    return out.status();
}

RunStatus write_row(TextWriter& TC, const CallRow& row) {
    const std::size_t fill = row.LIN.size() < kCallerColumnBlanks.size()
                                 ? kCallerColumnBlanks.size() - row.LIN.size()
                                 : 1;
    // Room for the widest fields a row can carry; the texts of the log are shown without the
    // bytes that would act on a caller's terminal.
    char SND[decltype(RunState::SND)::kMaxLength], SPEED[decltype(RunState::SPEED)::kMaxLength];
    char LIN[decltype(RunState::LIN)::kMaxLength], LOCAT[decltype(RunState::LOCAT)::kMaxLength];
    Pieces out(TC, sites::kWriteRow);
    out << kCyan << "     " << shown_text(row.SND.substr(0, sizeof SND), SND)
        << " : : " << shown_text(row.SPEED.substr(0, sizeof SPEED), SPEED) << " : "
        << shown_text(row.LIN.substr(0, sizeof LIN), LIN) << kCallerColumnBlanks.substr(0, fill)
        << " : : " << shown_text(row.LOCAT.substr(0, sizeof LOCAT), LOCAT) << kLineBreak;
    return out.status();
}

RunStatus write_footer(TextWriter& TC, std::int32_t N) {
    Pieces out(TC, sites::kWriteFooter);
    out << kLineBreak;
    out << kRed << "                            TOTAL CALLS TODAY = " << long{N} << kLineBreak;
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
