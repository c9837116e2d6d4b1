#pragma once
// The display of a door's ASCII caller, whose terminal takes plain text only: the text screen as
// lines as they settle (plain/plain_text_screen.h), never an escape sequence, never a byte below
// 32 but CR and LF. Keys come through the connection as on the ANSI display, or from a script on
// the virtual clock; the caller's idle and time-up ends are said in one line before the link
// closes.

#include <cstdint>
#include <string>

#include "display/display_settings.h"
#include "display/scripted_keys.h"
#include "display/terminal/connection/terminal_connection.h"
#include "display/terminal/plain/plain_text_screen.h"
#include "pc/display.h"

namespace display::terminal {

inline constexpr char kPlainDisplayName[] = "ASCII display";

class PlainTextDisplay final : public pc::Display {
  public:
    // scripted: keys from `script` on the virtual clock, nothing read from the link, every line
    // waited for.
    PlainTextDisplay(connection::TerminalConnection& connection, const ScriptSettings& script,
                     bool scripted);

    // These throw pc::StopRun to end the run: on a request from outside (a signal), when the link
    // has gone away, when the caller is let go, and when a script is used up.
    void show_frame(const pc::VisibleState& state) override;
    void deliver_keys(std::uint64_t now_us, pc::Keyboard& keyboard) override;
    void finish(const pc::VisibleState& final_state) override;

  private:
    void check(const bbs::MessageResult<>& status) const;
    void check_for_requests() const;
    void send(const std::string& bytes);

    connection::TerminalConnection& connection_;
    ScriptedKeys scripted_keys_;
    bool scripted_;
    plain::PlainTextScreen screen_;
    std::string lines_;  // kept from frame to frame
};

}  // namespace display::terminal
