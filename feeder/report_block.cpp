#include "feeder/report_block.h"

#include <charconv>
#include <cstring>

#include "common/text_writer.h"
#include "feeder/log_text.h"

namespace bbs::feeder {

namespace {

class BlockBuilder {
  public:
    explicit BlockBuilder(ReportBlock& block) : block_(block) {}

    BlockBuilder& operator<<(std::string_view text) {
        std::memcpy(block_.bytes.data() + block_.size, text.data(), text.size());
        block_.size += text.size();
        return *this;
    }
    BlockBuilder& operator<<(std::uint16_t number) {
        char digits[5];
        const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
        return *this << std::string_view(digits, static_cast<std::size_t>(end - digits));
    }

  private:
    ReportBlock& block_;
};

}  // namespace

// Each line's time field is LOGON and the mailer's tag of the BBS's lines, ":RA ", so that a
// LOGON of five characters fills the nine columns.
ReportBlock build_report_block(const log_format::DayKey& day_key,
                               const log_format::MonthKey& month_key, const LastCall& call) {
    using namespace log_format;
    ReportBlock block;
    BlockBuilder out(block);
    const ShortString<5> logon_time = log_text(call.logon_time);
    const auto prefix = [&]() -> BlockBuilder& {
        return out << day_key << month_key << kSeparator << logon_time << ":RA ";
    };
    const std::string_view text_end(&kTextEnd, 1);
    out << kLineBreak;
    prefix() << "Zembran reports BBS call" << kLineBreak;
    prefix() << "  " << kIncomingWord << kCallLabel << " " << kConnectWord << " " << call.baud
             << kLineBreak;
    prefix() << "Remote caller detected" << kLineBreak;
    prefix() << kSysOpWord << ": " << log_text(call.name) << text_end << kLineBreak;
    prefix() << kSystemLabel << " " << log_text(call.city) << text_end << kLineBreak;
    return block;
}

}  // namespace bbs::feeder
