#include "display/window/sdl_screen.h"

#include <SDL.h>

#include <cstring>
#include <string_view>
#include <utility>

#include "common/environment_value.h"
#include "display/window/sdl_keys.h"

namespace display::window {
namespace {

struct WindowDeleter {
    void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
};
struct RendererDeleter {
    void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
};
struct TextureDeleter {
    void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
};
struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};

using WindowPtr = std::unique_ptr<SDL_Window, WindowDeleter>;
using RendererPtr = std::unique_ptr<SDL_Renderer, RendererDeleter>;
using TexturePtr = std::unique_ptr<SDL_Texture, TextureDeleter>;
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// SDL's video subsystem, up for as long as the screen lives.
class VideoSubsystem {
  public:
    VideoSubsystem() : up_(SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {}
    ~VideoSubsystem() {
        if (!up_) return;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        // With nothing else of SDL in use, SDL's own helpers (its D-Bus connection) go too.
        if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
    }
    VideoSubsystem(const VideoSubsystem&) = delete;
    VideoSubsystem& operator=(const VideoSubsystem&) = delete;
    bool up() const { return up_; }

  private:
    bool up_;
};

bbs::Unexpected<bbs::ErrorMessage> sdl_failure(const std::string& what) {
    return bbs::error_message(what + ": " + SDL_GetError());
}

void set_hints() {
    // The machine's launcher ends the run on SIGINT and SIGTERM itself.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Whole-number scales with nearest-neighbour sampling keep every pixel sharp.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
}

// SDL falls back to drivers that draw nowhere (offscreen, dummy) and tries Wayland with messages of
// its own; a window is only asked of the desktop that the environment names. A driver the user
// chose through SDL_VIDEODRIVER is taken as it is.
bbs::MessageResult<> choose_video_driver() {
    if (bbs::is_set(bbs::environment_value("SDL_VIDEODRIVER")) ||
        bbs::is_set(bbs::environment_value("WAYLAND_DISPLAY")))
        return {};
    if (!bbs::is_set(bbs::environment_value("DISPLAY")))
        return bbs::error_message("no desktop: neither DISPLAY nor WAYLAND_DISPLAY is set");
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    return {};
}

bool shows_on_a_desktop() {
    if (bbs::is_set(bbs::environment_value("SDL_VIDEODRIVER"))) return true;
    const std::string_view driver = SDL_GetCurrentVideoDriver();
    return driver != "offscreen" && driver != "dummy";
}

int initial_scale(const PictureShape& shape) {
    SDL_Rect desktop{};
    if (SDL_GetDisplayUsableBounds(0, &desktop) != 0) return 1;
    return fitting_scale(shape, desktop.w, desktop.h);
}

void set_icon(SDL_Window* window, const pictures::RgbImage& icon) {
    if (icon.width() == 0) return;
    // SDL only reads the pixels while it copies them into the window's icon.
    const SurfacePtr surface(SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint8_t*>(icon.bytes()), icon.width(), icon.height(), 24, icon.width() * 3,
        SDL_PIXELFORMAT_RGB24));
    if (surface) SDL_SetWindowIcon(window, surface.get());
}

// Whether the renderer is OpenGL drawn by the CPU (as under Xvfb or without a GPU driver): then
// SDL's own blitter into the window does the same work at a fraction of the cost.
bool draws_gl_on_the_cpu(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0) return false;
    if (std::string_view(info.name).rfind("opengl", 0) != 0) return false;
    using GetString = const unsigned char* (*)(unsigned int);
    const auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (get_string == nullptr) return false;
    constexpr unsigned int kGlRenderer = 0x1F01;
    const auto* name = reinterpret_cast<const char*>(get_string(kGlRenderer));
    if (name == nullptr) return false;
    const std::string_view renderer_name(name);
    for (const std::string_view cpu : {"llvmpipe", "softpipe", "swrast", "Software"}) {
        if (renderer_name.find(cpu) != std::string_view::npos) return true;
    }
    return false;
}

RendererPtr make_software_renderer(SDL_Window* window) {
    // Straight into the window's own pixels, not through a GL texture.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return RendererPtr{SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE)};
}

RendererPtr make_renderer(SDL_Window* window) {
    // Presenting in step with the monitor where the driver can; any renderer will do otherwise.
    RendererPtr renderer{SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC)};
    if (!renderer) renderer.reset(SDL_CreateRenderer(window, -1, 0));
    const bool driver_chosen = SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr;
    if (renderer && !driver_chosen && draws_gl_on_the_cpu(renderer.get())) {
        renderer.reset();
        renderer = make_software_renderer(window);
    }
    return renderer;
}

// The texture holds 32-bit pixels in the layout X11 windows use, so that no step converts. Each
// picture pixel becomes `across` by `down` texture pixels: 1 by 1 where the renderer scales, the
// whole scale where the CPU does (SDL's general stretcher costs several times a plain repeat).
void copy_pixels(const pictures::RgbImage& picture, int across, int down, void* pixels, int pitch) {
    const std::uint8_t* in = picture.bytes();
    auto* row_start = static_cast<std::uint8_t*>(pixels);
    const std::size_t row_bytes =
        static_cast<std::size_t>(picture.width()) * static_cast<std::size_t>(across) * 4;
    for (int y = 0; y < picture.height(); ++y) {
        auto* out = reinterpret_cast<std::uint32_t*>(row_start);
        for (int x = 0; x < picture.width(); ++x, in += 3) {
            const std::uint32_t pixel =
                0xFF000000u | std::uint32_t{in[0]} << 16 | std::uint32_t{in[1]} << 8 | in[2];
            for (int copy = 0; copy < across; ++copy)
                *out++ = pixel;
        }
        for (int copy = 1; copy < down; ++copy)
            std::memcpy(row_start + copy * pitch, row_start, row_bytes);
        row_start += down * pitch;
    }
}

bool is_software(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    return SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

}  // namespace

struct SdlScreen::Parts {
    VideoSubsystem video;
    WindowPtr window;
    RendererPtr renderer;
    TexturePtr texture;
    bool scale_on_cpu = false;
    int texture_width = 0;
    int texture_height = 0;
};

SdlScreen::SdlScreen(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}
SdlScreen::~SdlScreen() = default;

bbs::MessageResult<std::unique_ptr<SdlScreen>> SdlScreen::open(const WindowOptions& options) {
    set_hints();
    BBS_TRY(choose_video_driver());
    auto parts = std::make_unique<Parts>();
    if (!parts->video.up()) return sdl_failure("no video");
    if (!shows_on_a_desktop()) return bbs::error_message("no desktop to show a window on");
    const PictureShape& shape = options.shape;
    const int scale = initial_scale(shape);
    parts->window.reset(SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                         SDL_WINDOWPOS_CENTERED, shape.picture_width * scale,
                                         shape.picture_height * scale, SDL_WINDOW_RESIZABLE));
    if (!parts->window) return sdl_failure("no window");
    SDL_SetWindowMinimumSize(parts->window.get(), shape.picture_width, shape.picture_height);
    set_icon(parts->window.get(), options.icon);
    parts->renderer = make_renderer(parts->window.get());
    if (!parts->renderer) return sdl_failure("no renderer");
    parts->scale_on_cpu = is_software(parts->renderer.get());
    // Keys arrive as key presses; SDL's text input (and any input method) stays off.
    SDL_StopTextInput();
    return std::unique_ptr<SdlScreen>(new SdlScreen(std::move(parts)));
}

bbs::MessageResult<> SdlScreen::draw(const pictures::RgbImage& picture, const PictureShape& shape) {
    Parts& parts = *parts_;
    int width = 0;
    int height = 0;
    if (SDL_GetRendererOutputSize(parts.renderer.get(), &width, &height) != 0)
        return sdl_failure("window size");
    const Placement placement = place_picture(shape, width, height);
    const int across = parts.scale_on_cpu ? placement.width / picture.width() : 1;
    const int down = parts.scale_on_cpu ? placement.height / picture.height() : 1;
    if (bbs::MessageResult<> texture =
            make_texture(picture.width() * across, picture.height() * down);
        !texture.ok())
        return texture;
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(parts.texture.get(), nullptr, &pixels, &pitch) != 0)
        return sdl_failure("texture upload");
    copy_pixels(picture, across, down, pixels, pitch);
    SDL_UnlockTexture(parts.texture.get());
    // Black bars only where the picture leaves room.
    if (placement.x > 0 || placement.y > 0) {
        SDL_SetRenderDrawColor(parts.renderer.get(), 0, 0, 0, SDL_ALPHA_OPAQUE);
        SDL_RenderClear(parts.renderer.get());
    }
    const SDL_Rect target{placement.x, placement.y, placement.width, placement.height};
    if (SDL_RenderCopy(parts.renderer.get(), parts.texture.get(), nullptr, &target) != 0)
        return sdl_failure("drawing");
    return {};
}

bbs::MessageResult<> SdlScreen::make_texture(int width, int height) {
    Parts& parts = *parts_;
    if (parts.texture && parts.texture_width == width && parts.texture_height == height) return {};
    parts.texture.reset(SDL_CreateTexture(parts.renderer.get(), SDL_PIXELFORMAT_XRGB8888,
                                          SDL_TEXTUREACCESS_STREAMING, width, height));
    if (!parts.texture) return sdl_failure("no texture");
    parts.texture_width = width;
    parts.texture_height = height;
    return {};
}

bbs::MessageResult<> SdlScreen::read_back(pictures::RgbImage& out) {
    int width = 0;
    int height = 0;
    if (SDL_GetRendererOutputSize(parts_->renderer.get(), &width, &height) != 0)
        return sdl_failure("window size");
    out.reset(width, height);
    if (SDL_RenderReadPixels(parts_->renderer.get(), nullptr, SDL_PIXELFORMAT_RGB24, out.bytes(),
                             width * 3) != 0)
        return sdl_failure("reading the window back");
    return {};
}

void SdlScreen::present() {
    SDL_RenderPresent(parts_->renderer.get());
}

bool SdlScreen::poll_events(ScreenEvents& events) {
    bool redraw = false;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        switch (event.type) {
            case SDL_QUIT:
                events.close();
                break;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_CLOSE) events.close();
                redraw = true;
                break;
            case SDL_KEYDOWN: {
                const SDL_Keysym& key = event.key.keysym;
                if (is_full_screen_toggle(key.sym, key.mod)) {
                    if (event.key.repeat == 0) toggle_full_screen();
                    redraw = true;
                } else if (const auto word = bios_key(key.sym, key.scancode, key.mod)) {
                    events.key(*word);
                }
                break;
            }
            default:
                break;
        }
    }
    return redraw;
}

void SdlScreen::toggle_full_screen() {
    SDL_Window* window = parts_->window.get();
    const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

bool SdlScreen::has_vsync() const {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(parts_->renderer.get(), &info) != 0) return false;
    // SDL's software renderer keeps the flag it was asked for but never waits for the monitor.
    return (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0 &&
           (info.flags & SDL_RENDERER_SOFTWARE) == 0;
}

std::string SdlScreen::renderer_name() const {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(parts_->renderer.get(), &info) != 0) return "unknown";
    return info.name;
}

}  // namespace display::window
