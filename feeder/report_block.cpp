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

ReportBlock build_report_block(const ShortString<2>& day_key, const ShortString<3>& month_key,
                               const LastCall& call) {
    ReportBlock block;
    BlockBuilder out(block);
    const ShortString<5> logon_time = log_text(call.logon_time);
    const auto prefix = [&]() -> BlockBuilder& {
        return out << day_key << month_key << " " << logon_time;
    };
    out << kLineBreak;
    prefix() << ":RA Zembran reports BBS call" << kLineBreak;
    prefix() << ":RA   Incoming call: "
             << "CONNECT " << call.baud << kLineBreak;
    prefix() << ":RA Remote caller detected" << kLineBreak;
    prefix() << ":RA "
             << "SysOp: " << log_text(call.name) << "," << kLineBreak;
    prefix() << ":RA "
             << "System: " << log_text(call.city) << "," << kLineBreak;
    return block;
}

}  // namespace bbs::feeder
