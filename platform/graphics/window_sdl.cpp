// The window module: the 640x480 screen in an SDL2 window, scaled up by a whole factor
// so that pixels stay square and sharp. The cheapest path SDL has: the window's own
// surface, no renderer and no GL; colour indices are turned into the surface's pixels
// here, row by row, and only the rows that changed are converted and sent.
#include <SDL2/SDL.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "window_module.h"

namespace {

constexpr int width = 640;
constexpr int height = 480;

constexpr std::array<std::array<std::uint8_t, 3>, 16> palette = {{
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
}};

bool real_driver(const char* name) {
    if (!name) return false;
    const std::string_view n(name);
    return n == "x11" || n == "wayland" || n == "kmsdrm";
}

}  // namespace

struct KestWindow {
    SDL_Window* window = nullptr;
    std::vector<std::uint8_t> shown = std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height);
    // Where the picture stands on the surface; recomputed when the surface changes.
    SDL_Surface* surface = nullptr;
    int surface_w = 0, surface_h = 0;
    int scale = 1, left = 0, top = 0;
    int cols = width, rows = height;  // how much of the picture fits
    std::array<Uint32, 16> mapped{};
    std::vector<SDL_Rect> rects;
};

namespace {

// The surface the window has now, laid out; false when there is none.
bool layout(KestWindow& w, bool& fresh) {
    SDL_Surface* s = SDL_GetWindowSurface(w.window);
    if (!s) return false;
    if (s != w.surface || s->w != w.surface_w || s->h != w.surface_h) {
        w.surface = s;
        w.surface_w = s->w;
        w.surface_h = s->h;
        w.scale = std::max(1, std::min(s->w / width, s->h / height));
        w.left = std::max(0, (s->w - width * w.scale) / 2);
        w.top = std::max(0, (s->h - height * w.scale) / 2);
        w.cols = std::min(width, (s->w - w.left) / w.scale);
        w.rows = std::min(height, (s->h - w.top) / w.scale);
        for (std::size_t c = 0; c < palette.size(); ++c)
            w.mapped[c] = SDL_MapRGB(s->format, palette[c][0], palette[c][1], palette[c][2]);
        fresh = true;
    }
    return true;
}

void put_pixel(std::uint8_t* at, int bytes, Uint32 value) {
    switch (bytes) {
    case 1: *at = static_cast<std::uint8_t>(value); break;
    case 2: {
        const auto v = static_cast<Uint16>(value);
        std::memcpy(at, &v, 2);
        break;
    }
    case 3:
        if (SDL_BYTEORDER == SDL_LIL_ENDIAN) {
            at[0] = static_cast<std::uint8_t>(value);
            at[1] = static_cast<std::uint8_t>(value >> 8);
            at[2] = static_cast<std::uint8_t>(value >> 16);
        } else {
            at[0] = static_cast<std::uint8_t>(value >> 16);
            at[1] = static_cast<std::uint8_t>(value >> 8);
            at[2] = static_cast<std::uint8_t>(value);
        }
        break;
    default: std::memcpy(at, &value, 4); break;
    }
}

// Rows first..last (inclusive) of the picture onto the surface, each pixel a
// scale x scale square.
void draw_rows(KestWindow& w, int first, int last) {
    SDL_Surface* s = w.surface;
    const int bytes = s->format->BytesPerPixel;
    auto* base = static_cast<std::uint8_t*>(s->pixels);
    const std::size_t line_bytes = static_cast<std::size_t>(w.cols) * w.scale * bytes;
    for (int y = first; y <= last && y < w.rows; ++y) {
        const std::uint8_t* in = &w.shown[static_cast<std::size_t>(y) * width];
        std::uint8_t* out = base + static_cast<std::size_t>(w.top + y * w.scale) * s->pitch +
                            static_cast<std::size_t>(w.left) * bytes;
        if (bytes == 4) {
            auto* px = reinterpret_cast<Uint32*>(out);
            for (int x = 0; x < w.cols; ++x) {
                const Uint32 v = w.mapped[in[x] & 15];
                for (int k = 0; k < w.scale; ++k) *px++ = v;
            }
        } else {
            std::uint8_t* px = out;
            for (int x = 0; x < w.cols; ++x) {
                const Uint32 v = w.mapped[in[x] & 15];
                for (int k = 0; k < w.scale; ++k, px += bytes) put_pixel(px, bytes, v);
            }
        }
        for (int k = 1; k < w.scale; ++k) std::memcpy(out + static_cast<std::size_t>(k) * s->pitch, out, line_bytes);
    }
}

// The whole window again: after an expose, a resize or a new surface.
void redraw(KestWindow& w) {
    bool fresh = false;
    if (!layout(w, fresh)) return;
    if (SDL_MUSTLOCK(w.surface)) SDL_LockSurface(w.surface);
    SDL_FillRect(w.surface, nullptr, w.mapped[0]);
    draw_rows(w, 0, height - 1);
    if (SDL_MUSTLOCK(w.surface)) SDL_UnlockSurface(w.surface);
    SDL_UpdateWindowSurface(w.window);
}

int start(int driver_named) {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The window's surface straight from the window system (shared memory on X11):
    // without this SDL would try GL first to see whether it is fast.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return -1;
    // Debian's SDL falls back to an invisible offscreen driver when no display answers.
    if (!driver_named && !real_driver(SDL_GetCurrentVideoDriver())) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_Quit();
        return -1;
    }
    SDL_DisplayMode mode{};
    return SDL_GetCurrentDisplayMode(0, &mode) == 0 ? std::max(0, mode.refresh_rate) : 0;
}

void stop() {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_Quit();
}

KestWindow* create(const char* title) {
    int scale = 1;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0)
        scale = std::max(1, std::min(usable.w / width, usable.h / height));
    auto* w = new KestWindow;
    w->window = SDL_CreateWindow(title ? title : "", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width * scale,
                                 height * scale, SDL_WINDOW_SHOWN);
    if (!w->window) {
        delete w;
        return nullptr;
    }
    redraw(*w);
    if (!w->surface) {
        SDL_DestroyWindow(w->window);
        delete w;
        return nullptr;
    }
    return w;
}

void destroy(KestWindow* w) {
    if (!w) return;
    SDL_DestroyWindow(w->window);
    delete w;
}

void present(KestWindow* w, const unsigned char* pixels) {
    bool fresh = false;
    if (!layout(*w, fresh)) return;
    if (fresh) {
        std::memcpy(w->shown.data(), pixels, w->shown.size());
        redraw(*w);
        return;
    }
    // Runs of changed rows, each one rectangle on the surface.
    w->rects.clear();
    bool locked = false;
    for (int y = 0; y < height;) {
        const std::size_t at = static_cast<std::size_t>(y) * width;
        if (std::memcmp(&w->shown[at], pixels + at, width) == 0) {
            ++y;
            continue;
        }
        const int first = y;
        while (y < height && std::memcmp(&w->shown[static_cast<std::size_t>(y) * width],
                                         pixels + static_cast<std::size_t>(y) * width, width) != 0)
            ++y;
        std::memcpy(&w->shown[at], pixels + at, static_cast<std::size_t>(y - first) * width);
        if (first >= w->rows) continue;
        if (!locked && SDL_MUSTLOCK(w->surface)) SDL_LockSurface(w->surface);
        locked = true;
        draw_rows(*w, first, y - 1);
        const int last = std::min(y, w->rows);
        w->rects.push_back({w->left, w->top + first * w->scale, w->cols * w->scale, (last - first) * w->scale});
    }
    if (locked && SDL_MUSTLOCK(w->surface)) SDL_UnlockSurface(w->surface);
    if (!w->rects.empty()) SDL_UpdateWindowSurfaceRects(w->window, w->rects.data(), static_cast<int>(w->rects.size()));
}

int pump(KestWindow* w, int timeout_ms) {
    int key = 0;
    SDL_Event event;
    bool got = timeout_ms > 0 ? SDL_WaitEventTimeout(&event, timeout_ms) : SDL_PollEvent(&event);
    bool again = false;
    while (got) {
        if (event.type == SDL_KEYDOWN || event.type == SDL_QUIT) key = 1;
        if (event.type == SDL_WINDOWEVENT &&
            (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED))
            again = true;
        got = SDL_PollEvent(&event);
    }
    if (again && w) redraw(*w);
    return key;
}

const char* title(KestWindow* w) { return w ? SDL_GetWindowTitle(w->window) : ""; }

constexpr KestWindowModule module = {KEST_WINDOW_MODULE_VERSION, start, stop, create, destroy, present, pump, title};

}  // namespace

extern "C" __attribute__((visibility("default"))) const KestWindowModule* kest_window_module(void) { return &module; }
