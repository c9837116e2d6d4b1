#include "display/terminal/recording/output_record.h"

#include <cstdio>
#include <utility>

#include "common/protected_path.h"
#include "common/quoted_value.h"
#include "display/pictures/snapshot.h"

namespace display::terminal::recording {
namespace {

// A recording for a player takes at most one text frame in this long: every fourth retrace of the
// VGA's 70 a second. That is smooth enough to watch, and it keeps the fades, which repaint every
// cell in 24-bit colour at each step, from making most of the file.
constexpr std::uint64_t kRecordingFrameIntervalUs = 50'000;

}  // namespace

OutputRecord::OutputRecord(const ScriptSettings& script)
    : snapshot_dir_(script.snapshot_dir), snapshots_(script.snapshot_ms) {}

OutputRecord::~OutputRecord() = default;

void OutputRecord::record_to(std::unique_ptr<AsciicastRecorder> recorder) {
    recorder_ = std::move(recorder);
}

bbs::MessageResult<> OutputRecord::add(std::string_view bytes) {
    add_to_transcript(bytes);
    if (!recorder_) return {};
    bbs::MessageResult<> recorded = recorder_->record(frame_time_us_, bytes);
    if (!recorded.ok()) recorder_.reset();
    return recorded;
}

void OutputRecord::add_to_transcript(std::string_view bytes) {
    if (keeps_transcript()) transcript_.append(bytes);
}

bool OutputRecord::passes_over(std::uint64_t time_us) const {
    if (!recorder_ || !last_text_frame_us_ || snapshots_.due(time_us)) return false;
    return time_us - *last_text_frame_us_ < kRecordingFrameIntervalUs;
}

bbs::MessageResult<> OutputRecord::write_due_snapshots(const pc::VisibleState& state) {
    while (snapshots_.due(state.time_us)) {
        if (bbs::MessageResult<> written = write_snapshot_files(snapshots_.take(), state);
            !written.ok())
            return written;
    }
    return {};
}

bbs::MessageResult<> OutputRecord::write_end_snapshot(const pc::VisibleState& state) {
    if (!keeps_transcript()) return {};
    return write_snapshot_files("end", state);
}

// A failure is reported once the terminal has been given back.
bbs::MessageResult<> OutputRecord::finish_recording(std::uint64_t time_us, std::string_view bytes) {
    if (!recorder_) return {};
    bbs::MessageResult<> recorded = recorder_->record(time_us, bytes);
    bbs::MessageResult<> closed = recorder_->finish();
    recorder_.reset();
    return recorded.ok() ? closed : recorded;
}

bbs::MessageResult<> OutputRecord::write_snapshot_files(const std::string& name,
                                                        const pc::VisibleState& state) const {
    if (bbs::MessageResult<> status =
            pictures::write_snapshot(snapshot_dir_ / (name + ".vga"), state);
        !status.ok())
        return status;
    const std::filesystem::path out_path = snapshot_dir_ / (name + ".out");
    std::FILE* out = bbs::open_protected_stream(out_path.native(), "wb");
    const bool written = out != nullptr && std::fwrite(transcript_.data(), 1, transcript_.size(),
                                                       out) == transcript_.size();
    if ((out != nullptr && std::fclose(out) != 0) || !written)
        return bbs::error_message("cannot write " + bbs::quoted_value(out_path.string()));
    return {};
}

}  // namespace display::terminal::recording
