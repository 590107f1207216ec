// The window display. Everything SDL does is in the window module, loaded on the first
// use, so that a scene without a display never maps SDL at all; here are the keys (the
// window's and the terminal's) and the pacing of the steps.
#include "window.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string_view>

#include "process.h"
#include "terminal.h"
#include "window_module.h"

extern char* program_invocation_short_name;

namespace kest::gfx {

namespace {

const char* program_title = nullptr;

bool on_linux_console() {
    const char* name = ttyname(STDIN_FILENO);
    if (!name || std::strncmp(name, "/dev/tty", 8) != 0) return false;
    return name[8] >= '0' && name[8] <= '9';
}

// Loaded once and kept to the end: SDL and what it loads do not unload cleanly. A
// module that is missing or does not fit means no window.
const KestWindowModule* window_module() {
    static const KestWindowModule* const loaded = []() -> const KestWindowModule* {
        const std::string path = window_module_path();
        if (path.empty()) return nullptr;
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) return nullptr;
        const auto entry = reinterpret_cast<KestWindowModuleEntry>(dlsym(handle, KEST_WINDOW_MODULE_ENTRY));
        const KestWindowModule* module = entry ? entry() : nullptr;
        if (!module || module->version != KEST_WINDOW_MODULE_VERSION) return nullptr;
        return module;
    }();
    return loaded;
}

class WindowPresenter final : public Presenter {
public:
    WindowPresenter(const KestWindowModule& module, std::chrono::nanoseconds period)
        : module_(module), pacer_(period) {}
    ~WindowPresenter() override {
        close();
        module_.stop();
    }
    const char* name() const override { return "window"; }

    bool open() override {
        close();
        window_ = module_.create(program_title ? program_title : program_invocation_short_name);
        if (!window_) return false;
        // Keys typed in the terminal the scene was started from count too.
        terminal::enter(false);
        key_ = false;
        pending_ = nullptr;
        pacer_.restart();
        return true;
    }

    void close() override {
        if (!window_) return;
        module_.destroy(window_);
        window_ = nullptr;
        pending_ = nullptr;
        terminal::leave();
    }

    // A new page's capture starts its scroll's schedule afresh.
    void captured() override { pacer_.restart(); }

    // A step is shown when it is due. One that comes more than a refresh late only
    // updates the picture, and the window catches up; the picture is sent at the next
    // step on time or in the wait after this one. Without a period of its own (as fast
    // as it goes) every step is sent.
    void show(const Screen& screen) override {
        if (!window_) return;
        const auto due = pacer_.step_due();
        if (pacer_.period().count() > 0 && pacer_.now() - due > late_limit()) {
            pending_ = &screen;
            pump(0);
            return;
        }
        sleep_until(due);
        present(screen);
        pump(0);
    }

    bool key_waiting() override {
        if (window_) pump(0);
        return key_ || terminal::key_waiting();
    }

    void delay(int milliseconds) override {
        const auto due = pacer_.wait_due(std::chrono::milliseconds(std::max(0, milliseconds)));
        if (pending_ && pacer_.now() < due) present(*pending_);
        sleep_until(due);
    }

    void suspend() override {
        if (pending_) present(*pending_);
        terminal::leave();
    }
    void resume() override {
        terminal::enter(false);
        pacer_.restart();
    }

    std::string title() const { return window_ ? module_.title(window_) : ""; }

private:
    std::chrono::nanoseconds late_limit() const {
        return std::max<std::chrono::nanoseconds>(pacer_.period(), std::chrono::milliseconds(10));
    }

    void present(const Screen& screen) {
        module_.present(window_, screen.pixels.data());
        pending_ = nullptr;
    }

    // Sleeps until the deadline while the window's events are handled; the last
    // fraction of a millisecond is slept without them.
    void sleep_until(terminal::Pacer::Clock::time_point due) {
        for (;;) {
            const auto left = due - pacer_.now();
            if (left < std::chrono::milliseconds(1)) break;
            if (!window_) {
                pacer_.sleep_until(due);
                return;
            }
            pump(static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(left).count()));
        }
        pacer_.sleep_until(due);
    }

    // A key pressed in the window (or the window closed) is kept as a waiting key.
    void pump(int timeout_ms) {
        if (module_.pump(window_, timeout_ms)) key_ = true;
    }

    const KestWindowModule& module_;
    terminal::Pacer pacer_;
    KestWindow* window_ = nullptr;
    const Screen* pending_ = nullptr;  // a step not yet sent to the window
    bool key_ = false;
};

}  // namespace

void set_program_title(const char* title) { program_title = title; }

std::string window_title(const Presenter& presenter) {
    const auto* window = dynamic_cast<const WindowPresenter*>(&presenter);
    return window ? window->title() : "";
}

std::string window_module_path() {
    const std::string dir = program_dir();
    if (dir.empty()) return "";
    return (dir == "/" ? dir : dir + "/") + KEST_WINDOW_MODULE_FILE;
}

std::unique_ptr<Presenter> make_window_presenter(std::optional<std::chrono::nanoseconds> period) {
    // Only a display that is named (or a Linux console) is worth loading SDL for.
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    const bool named = asked && *asked;
    const bool maybe = named || std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") || on_linux_console();
    if (!maybe) return nullptr;
    const KestWindowModule* module = window_module();
    if (!module) return nullptr;
    const int refresh = module->start(named ? 1 : 0);
    if (refresh < 0) return nullptr;
    return std::make_unique<WindowPresenter>(
        *module, period.value_or(std::chrono::nanoseconds(1'000'000'000 / (refresh > 0 ? refresh : 60))));
}

}  // namespace kest::gfx
