// The window display through SDL2: the 640x480 screen scaled up by a whole factor,
// pixels kept square and sharp, each step shown at the display's refresh.
#include <SDL2/SDL.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "graphics.h"
#include "terminal.h"

extern char* program_invocation_short_name;

namespace kest::gfx {

namespace {

constexpr std::array<std::uint32_t, 16> palette = {
    0xFF000000, 0xFF0000AA, 0xFF00AA00, 0xFF00AAAA, 0xFFAA0000, 0xFFAA00AA, 0xFFAA5500, 0xFFAAAAAA,
    0xFF555555, 0xFF5555FF, 0xFF55FF55, 0xFF55FFFF, 0xFFFF5555, 0xFFFF55FF, 0xFFFFFF55, 0xFFFFFFFF,
};

bool on_linux_console() {
    const char* name = ttyname(STDIN_FILENO);
    if (!name || std::strncmp(name, "/dev/tty", 8) != 0) return false;
    return name[8] >= '0' && name[8] <= '9';
}

bool real_driver(const char* name) {
    if (!name) return false;
    const std::string_view n(name);
    return n == "x11" || n == "wayland" || n == "kmsdrm";
}

class WindowPresenter final : public Presenter {
public:
    explicit WindowPresenter(std::chrono::nanoseconds period)
        : pacer_(period),
          argb_(static_cast<std::size_t>(screen_width) * screen_height) {}
    ~WindowPresenter() override {
        close();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_Quit();
    }
    const char* name() const override { return "window"; }

    bool open() override {
        int scale = 1;
        SDL_Rect usable;
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0)
            scale = std::max(1, std::min(usable.w / screen_width, usable.h / screen_height));
        window_ = SDL_CreateWindow(program_invocation_short_name, SDL_WINDOWPOS_CENTERED,
                                   SDL_WINDOWPOS_CENTERED, screen_width * scale,
                                   screen_height * scale, SDL_WINDOW_SHOWN);
        if (!window_) return false;
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
        renderer_ = SDL_CreateRenderer(window_, -1, 0);
        if (renderer_) {
            SDL_RenderSetLogicalSize(renderer_, screen_width, screen_height);
            SDL_RenderSetIntegerScale(renderer_, SDL_TRUE);
            texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                         SDL_TEXTUREACCESS_STREAMING, screen_width, screen_height);
        }
        if (!texture_) {
            close();
            return false;
        }
        // Keys typed in the terminal the scene was started from count too.
        terminal::enter(false);
        key_ = false;
        std::fill(argb_.begin(), argb_.end(), palette[0]);
        render();
        return true;
    }

    void close() override {
        if (texture_) SDL_DestroyTexture(texture_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
        texture_ = nullptr;
        renderer_ = nullptr;
        window_ = nullptr;
        terminal::leave();
    }

    void show(const Screen& screen, Show) override {
        for (std::size_t k = 0; k < argb_.size(); ++k) argb_[k] = palette[screen.pixels[k] & 15];
        render();
        pump(0);
        pacer_.pace();
    }

    bool key_waiting() override {
        pump(0);
        return key_ || terminal::key_waiting();
    }

    void delay(int milliseconds) override {
        const Uint64 due = SDL_GetTicks64() + static_cast<Uint64>(std::max(0, milliseconds));
        for (;;) {
            const Uint64 now = SDL_GetTicks64();
            if (now >= due) break;
            pump(static_cast<int>(due - now));
        }
    }

    void suspend() override { terminal::leave(); }
    void resume() override { terminal::enter(false); }

private:
    void render() {
        SDL_UpdateTexture(texture_, nullptr, argb_.data(), screen_width * 4);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
        SDL_RenderPresent(renderer_);
    }

    // Handles the window's events, waiting up to timeout ms for the first one. A key
    // pressed in the window (or the window closed) is kept as a waiting key.
    void pump(int timeout) {
        SDL_Event event;
        bool got = timeout > 0 ? SDL_WaitEventTimeout(&event, timeout) : SDL_PollEvent(&event);
        while (got) {
            if (event.type == SDL_KEYDOWN || event.type == SDL_QUIT) key_ = true;
            if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED && texture_)
                render();
            got = SDL_PollEvent(&event);
        }
    }

    terminal::Pacer pacer_;
    std::vector<std::uint32_t> argb_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    bool key_ = false;
};

}  // namespace

std::unique_ptr<Presenter> make_window_presenter(std::optional<std::chrono::nanoseconds> period) {
    // Debian's SDL falls back to an invisible offscreen driver when there is no display,
    // and trying costs time: only a real display, or one asked for by name, counts.
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    const bool named = asked && *asked;
    const bool maybe = named || std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") || on_linux_console();
    if (!maybe) return nullptr;
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return nullptr;
    if (!named && !real_driver(SDL_GetCurrentVideoDriver())) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_Quit();
        return nullptr;
    }
    SDL_DisplayMode mode{};
    const int refresh = SDL_GetCurrentDisplayMode(0, &mode) == 0 ? mode.refresh_rate : 60;
    return std::make_unique<WindowPresenter>(
        period.value_or(std::chrono::nanoseconds(1'000'000'000 / (refresh > 0 ? refresh : 60))));
}

}  // namespace kest::gfx
