#pragma once
// What the terminal display has written, kept for whoever asked for it: snapshots (T.vga and
// T.out, every byte written up to and including that retrace's frame) and a recording (an
// asciicast timed by the machine's clock, which takes a text frame at most every 50 ms, passing
// over the ones in between as a slow link does).

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"
#include "display/display_settings.h"
#include "display/snapshot_schedule.h"
#include "display/terminal/recording/asciicast_recorder.h"
#include "pc/visible_state.h"

namespace display::terminal::recording {

class OutputRecord {
  public:
    explicit OutputRecord(const ScriptSettings& script);
    ~OutputRecord();
    OutputRecord(const OutputRecord&) = delete;
    OutputRecord& operator=(const OutputRecord&) = delete;

    void record_to(std::unique_ptr<AsciicastRecorder> recorder);
    // The machine time of the frame being written.
    void set_frame_time(std::uint64_t time_us) { frame_time_us_ = time_us; }

    // One write of the display. A failed recording is given up, so that the end does not report
    // it again.
    [[nodiscard]] bbs::MessageResult<> add(std::string_view bytes);
    // Bytes that go into the snapshots' T.out but not into the recording: the last screen, which
    // finish_recording takes.
    void add_to_transcript(std::string_view bytes);

    // Whether a text frame at this time is passed over by the recording; text_frame_sent notes
    // one that was not. The frame of a snapshot's retrace is always taken, so that its T.out ends
    // with the screen of its T.vga.
    bool passes_over(std::uint64_t time_us) const;
    void text_frame_sent(std::uint64_t time_us) { last_text_frame_us_ = time_us; }
    bool snapshot_due(std::uint64_t time_us) const { return snapshots_.due(time_us); }

    // The snapshots due by the state's time.
    [[nodiscard]] bbs::MessageResult<> write_due_snapshots(const pc::VisibleState& state);
    // end.vga and end.out, where snapshots are asked for.
    [[nodiscard]] bbs::MessageResult<> write_end_snapshot(const pc::VisibleState& state);
    // The last screen goes into the recording and the file is closed.
    [[nodiscard]] bbs::MessageResult<> finish_recording(std::uint64_t time_us,
                                                        std::string_view bytes);

  private:
    bool keeps_transcript() const { return !snapshots_.empty(); }
    bbs::MessageResult<> write_snapshot_files(const std::string& name,
                                              const pc::VisibleState& state) const;

    std::filesystem::path snapshot_dir_;
    SnapshotSchedule snapshots_;
    // Everything written, kept only when snapshots are asked for.
    std::string transcript_;
    std::unique_ptr<AsciicastRecorder> recorder_;
    std::uint64_t frame_time_us_ = 0;
    std::optional<std::uint64_t> last_text_frame_us_;  // machine time of the last text frame sent
};

}  // namespace display::terminal::recording
