#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "display/launcher/launch.h"
#include "display/launcher/launch_with.h"
#include "display/pictures/png_file.h"
#include "display/pictures/rom_font.h"
#include "display/pictures/screen_renderer.h"
#include "display/pictures/snapshot.h"
#include "pc/machine.h"
#include "pc/vga_rom.h"
#include "private_xvfb.h"
#include "support/temp_dir.h"
#include "test_screens.h"

namespace display::window {
namespace {

using namespace std::chrono_literals;

// The window display on an X server of the tests' own, big enough for the picture at scale 2.
class WindowDisplayTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        server_ = new testing::PrivateXvfb;
        start_failure_ = testing::PrivateXvfb::start(*server_, "1600x1200x24");
    }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }
    void SetUp() override {
        if (start_failure_) GTEST_SKIP() << *start_failure_;
    }

    int run(const Program& program, const std::string& snapshots = "",
            const std::string& aspect = "") {
        DisplayEnvironment display;
        display.display = "window";
        display.snapshot_dir = dir_.path().string();
        if (!snapshots.empty()) display.snapshots = snapshots;
        launcher::LaunchEnvironment environment{display, {}, {}, WINDOW_MODULE};
        if (!aspect.empty()) environment.window.aspect = aspect;
        errors_.str("");
        return launcher::launch_with(environment, program, errors_);
    }
    std::optional<pictures::RgbImage> picture(const std::string& name) const {
        return pictures::read_png(dir_.path() / (name + ".png"));
    }
    std::optional<pictures::Snapshot> snapshot(const std::string& name) const {
        return pictures::read_snapshot(dir_.path() / (name + ".vga"));
    }

    static testing::PrivateXvfb* server_;
    static std::optional<std::string> start_failure_;
    test_support::TempDir dir_;
    std::ostringstream errors_;
};

testing::PrivateXvfb* WindowDisplayTest::server_ = nullptr;
std::optional<std::string> WindowDisplayTest::start_failure_;

std::array<std::uint8_t, pictures::kFont8x16Bytes> rom_font() {
    const bbs::MessageResult<pc::VgaRom> load =
        pc::load_vga_rom(std::string(pc::kDefaultVgaRomPath));
    return load.ok() ? pictures::font_8x16_of(*load)
                     : std::array<std::uint8_t, pictures::kFont8x16Bytes>{};
}

// What the headless display would draw for a snapshot in one blink phase. The snapshot does not
// keep the phase, so a picture is compared with both.
pictures::RgbImage headless_picture(const pictures::Snapshot& snap, bool blink_on) {
    pc::VisibleState state;
    state.mode = snap.mode;
    state.cursor_column = snap.cursor_column;
    state.cursor_row = snap.cursor_row;
    state.dac = snap.dac;
    state.text_colour_to_dac = testing::kStandardTextColourToDac;
    state.blink_on = blink_on;
    if (snap.mode == pc::VideoMode::Text80x25)
        std::copy(snap.memory.begin(), snap.memory.end(), state.text.begin());
    else
        std::copy(snap.memory.begin(), snap.memory.end(), state.graphics.begin());
    static const auto font = rom_font();
    pictures::RgbImage image;
    pictures::render_screen(state, font, image);
    return image;
}

// How many window pixels differ from the rendered screen, each window pixel standing for the one
// rendered pixel under it: the picture (720 or 640 wide, 400 high or 4:3) at the largest whole
// scale that fits, centred on black.
int pixels_off(const pictures::RgbImage& window, const pictures::RgbImage& rendered,
               bool four_by_three) {
    const int width = rendered.width() == 720 ? 720 : 640;
    const int height = four_by_three ? width * 3 / 4 : 400;
    const int scale = std::min(window.width() / width, window.height() / height);
    const int left = (window.width() - width * scale) / 2;
    const int top = (window.height() - height * scale) / 2;
    int off = 0;
    for (int y = 0; y < window.height(); ++y) {
        for (int x = 0; x < window.width(); ++x) {
            const int px = x - left;
            const int py = y - top;
            const bool inside = px >= 0 && py >= 0 && px < width * scale && py < height * scale;
            const pictures::Rgb expected =
                inside ? rendered.at(px / scale * rendered.width() / width,
                                     py / scale * rendered.height() / height)
                       : pictures::Rgb{};
            if (window.at(x, y) != expected) ++off;
        }
    }
    return off;
}

void set_dac(pc::Machine& machine, std::uint8_t entry, std::uint8_t r, std::uint8_t g,
             std::uint8_t b) {
    machine.write_port(pc::ports::kDacWriteIndex, entry);
    for (const std::uint8_t level : {r, g, b})
        machine.write_port(pc::ports::kDacData, level);
}

// A text screen with every attribute, blinking cells, line-drawing characters, a changed palette
// entry and a moved cursor.
void fill_text_screen(pc::Machine& machine) {
    const auto text = machine.text_memory();
    for (int cell = 0; cell < pc::kTextColumns * pc::kTextRows; ++cell) {
        text[2 * cell] = static_cast<std::uint8_t>(cell % 7 == 0 ? 0xC4 : 'A' + cell % 26);
        text[2 * cell + 1] = static_cast<std::uint8_t>(cell * 7);
    }
    set_dac(machine, 1, 63, 20, 5);
    machine.set_cursor_position({9, 4});
}

// The text screen, then a mode 0x13 screen of every colour with a changed palette entry.
void text_then_graphics(pc::Machine& machine) {
    fill_text_screen(machine);
    machine.wait_ms(600);
    machine.set_video_mode(pc::VideoMode::Graphics320x200);
    const auto pixels = machine.graphics_memory();
    for (int y = 0; y < pc::kGraphicsHeight; ++y)
        for (int x = 0; x < pc::kGraphicsWidth; ++x)
            pixels[y * pc::kGraphicsWidth + x] = static_cast<std::uint8_t>(x ^ (y * 3));
    set_dac(machine, 200, 10, 63, 40);
    machine.wait_ms(600);
}

struct PictureCase {
    bool four_by_three;
    const char* renderer;  // SDL_RENDER_DRIVER: empty for the display's own choice
};

class WindowPictures : public WindowDisplayTest, public ::testing::WithParamInterface<PictureCase> {
  protected:
    void SetUp() override {
        WindowDisplayTest::SetUp();
        if (*GetParam().renderer != '\0') setenv("SDL_RENDER_DRIVER", GetParam().renderer, 1);
    }
    void TearDown() override { unsetenv("SDL_RENDER_DRIVER"); }
};

// The display's own choice under Xvfb is SDL's software renderer with the scaling done on the CPU;
// OpenGL scales on the GPU as on a desktop.
TEST_P(WindowPictures, ShowTheHeadlessPictureScaledSharpAndCentred) {
    const bool four_by_three = GetParam().four_by_three;
    ASSERT_EQ(run(text_then_graphics, "300,900", four_by_three ? "4:3" : ""), kExitNormal)
        << errors_.str();
    for (const std::string name : {"300", "900"}) {
        SCOPED_TRACE(name);
        const auto window = picture(name);
        const auto snap = snapshot(name);
        ASSERT_TRUE(window && snap);
        // The window was made for the text picture at scale 2, the largest that fits 1600 x 1200.
        EXPECT_EQ(window->width(), 1440);
        EXPECT_EQ(window->height(), four_by_three ? 1080 : 800);
        EXPECT_EQ(snap->mode,
                  name == "300" ? pc::VideoMode::Text80x25 : pc::VideoMode::Graphics320x200);
        const int off =
            std::min(pixels_off(*window, headless_picture(*snap, true), four_by_three),
                     pixels_off(*window, headless_picture(*snap, false), four_by_three));
        EXPECT_EQ(off, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, WindowPictures,
                         ::testing::Values(PictureCase{false, ""}, PictureCase{true, ""},
                                           PictureCase{false, "opengl"},
                                           PictureCase{true, "opengl"}),
                         [](const auto& test) {
                             return std::string(test.param.four_by_three ? "FourByThree"
                                                                         : "Square") +
                                    (*test.param.renderer != '\0' ? "_OpenGl" : "");
                         });

// Says when the program has begun: the window is open by then.
class StartSignal {
  public:
    void give() { started_ = true; }
    void wait() const {
        while (!started_)
            std::this_thread::sleep_for(10ms);
    }

  private:
    std::atomic<bool> started_ = false;
};

// A program that waits for a key for 5 s, and says whether it got to its own end.
struct WaitingProgram {
    StartSignal started;
    bool reached_its_end = false;
    std::vector<std::uint16_t> keys;
    std::size_t wanted = 1000;
    void operator()(pc::Machine& machine) {
        started.give();
        machine.set_break_checking(false);  // Ctrl-C is a key like any other
        while (keys.size() < wanted && machine.now_ns() < 5'000'000'000) {
            if (machine.key_waiting())
                keys.push_back(machine.read_key());
            else
                machine.wait_ms(10);
        }
        reached_its_end = true;
    }
};

bool has_program(const std::string& name) {
    return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

TEST_F(WindowDisplayTest, ResizedAndFullScreenThePictureStaysSharpAndCentred) {
    if (!has_program("xdotool")) GTEST_SKIP() << "xdotool is not installed";
    StartSignal started;
    std::thread user([&started] {
        started.wait();
        std::this_thread::sleep_for(200ms);
        std::system("xdotool search --name Quillmoor windowsize 1000 700");
        std::this_thread::sleep_for(1500ms);
        std::system("xdotool mousemove 500 500 key alt+Return");
    });
    const int code = run(
        [&started](pc::Machine& machine) {
            started.give();
            fill_text_screen(machine);
            machine.wait_ms(3000);
        },
        "1200,2800");
    user.join();
    ASSERT_EQ(code, kExitNormal) << errors_.str();
    struct Expected {
        std::string name;
        int width, height;
    };
    for (const Expected& expected : {Expected{"1200", 1000, 700}, Expected{"2800", 1600, 1200}}) {
        SCOPED_TRACE(expected.name);
        const auto window = picture(expected.name);
        const auto snap = snapshot(expected.name);
        ASSERT_TRUE(window && snap);
        EXPECT_EQ(window->width(), expected.width);
        EXPECT_EQ(window->height(), expected.height);
        EXPECT_EQ(std::min(pixels_off(*window, headless_picture(*snap, true), false),
                           pixels_off(*window, headless_picture(*snap, false), false)),
                  0);
    }
}

// Where `part` lies within `whole`, pixel for pixel; nothing when it is not there.
std::optional<std::pair<int, int>> find_within(const pictures::RgbImage& whole,
                                               const pictures::RgbImage& part) {
    for (int top = 0; top + part.height() <= whole.height(); ++top) {
        for (int left = 0; left + part.width() <= whole.width(); ++left) {
            bool same = true;
            for (int y = 0; y < part.height() && same; ++y)
                for (int x = 0; x < part.width() && same; ++x)
                    same = whole.at(left + x, top + y) == part.at(x, y);
            if (same) return std::pair{left, top};
        }
    }
    return std::nullopt;
}

TEST_F(WindowDisplayTest, PutsThePictureOnTheXScreen) {
    if (!has_program("import")) GTEST_SKIP() << "ImageMagick's import is not installed";
    const std::string root = (dir_.path() / "root.png").string();
    const int code = run(
        [&root](pc::Machine& machine) {
            machine.set_video_mode(pc::VideoMode::Graphics320x200);
            const auto pixels = machine.graphics_memory();
            for (int i = 0; i < pc::kGraphicsMemoryBytes; ++i)
                pixels[i] = static_cast<std::uint8_t>(i % 251);
            machine.wait_ms(300);
            ASSERT_EQ(std::system(("import -window root " + root).c_str()), 0);
        },
        "200");
    ASSERT_EQ(code, kExitNormal) << errors_.str();
    const auto screen = pictures::read_png(root);
    const auto window = picture("200");
    ASSERT_TRUE(screen && window);
    EXPECT_EQ(screen->width(), 1600);
    // Without a window manager the window stays where it opened: in the middle of the screen.
    EXPECT_EQ(find_within(*screen, *window), (std::pair{80, 200}));
}

TEST_F(WindowDisplayTest, ClosingTheWindowEndsTheRunWithZero) {
    WaitingProgram program;
    std::thread closer([&program] {
        program.started.wait();
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    });
    const auto started = std::chrono::steady_clock::now();
    const int code = run(std::ref(program));
    closer.join();
    EXPECT_EQ(code, kExitNormal);
    EXPECT_EQ(errors_.str(), "");
    EXPECT_FALSE(program.reached_its_end);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 2s);
}

class WindowStopSignals : public WindowDisplayTest, public ::testing::WithParamInterface<int> {};

TEST_P(WindowStopSignals, EndTheRunWithZeroAndTheHandlerIsGivenBack) {
    const int signal_number = GetParam();
    WaitingProgram program;
    std::thread sender([signal_number, &program] {
        program.started.wait();
        kill(getpid(), signal_number);
    });
    const int code = run(std::ref(program));
    sender.join();
    EXPECT_EQ(code, kExitNormal);
    EXPECT_EQ(errors_.str(), "");
    EXPECT_FALSE(program.reached_its_end);
    struct sigaction now {};
    sigaction(signal_number, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_DFL);
}

INSTANTIATE_TEST_SUITE_P(Signals, WindowStopSignals, ::testing::Values(SIGTERM, SIGINT),
                         [](const auto& test) {
                             return std::string(test.param == SIGTERM ? "Sigterm" : "Sigint");
                         });

TEST_F(WindowDisplayTest, KeysTypedIntoTheWindowReachTheBiosBuffer) {
    if (!has_program("xdotool")) GTEST_SKIP() << "xdotool is not installed";
    WaitingProgram program;
    program.wanted = 4;
    std::thread typist([&program] {
        program.started.wait();
        std::this_thread::sleep_for(200ms);
        // The window has the keyboard when the pointer is over it (no window manager).
        std::system("xdotool mousemove 800 600 key ctrl+c Up a shift+a");
    });
    const int code = run(std::ref(program));
    typist.join();
    EXPECT_EQ(code, kExitNormal);
    EXPECT_EQ(program.keys, (std::vector<std::uint16_t>{0x2E03, 0x4800, 0x1E61, 0x1E41}));
}

TEST_F(WindowDisplayTest, NoDesktopIsOneLineAndExitTwo) {
    const std::string display = server_->display();
    for (const char* elsewhere : {":4097", ""}) {  // no server there; no desktop named at all
        SCOPED_TRACE(elsewhere);
        setenv("DISPLAY", elsewhere, 1);
        bool ran = false;
        const int code = run([&ran](pc::Machine&) { ran = true; });
        setenv("DISPLAY", display.c_str(), 1);
        EXPECT_EQ(code, kExitBadSettings);
        EXPECT_FALSE(ran);
        const std::string message = errors_.str();
        EXPECT_EQ(message.rfind("ADVERT_DISPLAY: the window cannot open (", 0), 0u) << message;
        EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
    }
}

}  // namespace
}  // namespace display::window
