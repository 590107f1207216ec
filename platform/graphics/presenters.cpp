// The plain-lines display and the terminal display, and adapter detection.
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "graphics.h"
#include "terminal.h"

namespace kest::gfx {

namespace {

// Lines of a page stand one to a terminal row; a gap of two text rows or more between
// two lines (a new paragraph) leaves one row empty.
constexpr int paragraph_gap = 20;

// No display and no terminal: each page is printed as plain lines when it is drawn, and
// the scene costs no time. Never reads stdin.
class PlainPresenter final : public Presenter {
public:
    const char* name() const override { return "plain"; }
    bool open() override {
        last_y_ = -1;
        return true;
    }
    void close() override { std::fflush(stdout); }
    void show(const Screen&, Show) override {}
    bool shows_frames() const override { return false; }
    void text_drawn(const TextRun& run) override {
        if (last_y_ >= 0 && run.y - last_y_ >= paragraph_gap) std::fputs("\n", stdout);
        std::string line(static_cast<std::size_t>(std::max(0, run.x / 8)), ' ');
        line += run.text;
        line += '\n';
        std::fputs(line.c_str(), stdout);
        last_y_ = run.y;
    }
    void cleared() override {
        if (last_y_ >= 0) std::fputs("\n", stdout);
        last_y_ = -1;
        std::fflush(stdout);
    }
    bool key_waiting() override { return false; }
    void delay(int) override {}
    void suspend() override { std::fflush(stdout); }

private:
    int last_y_ = -1;
};

// The terminal itself: the screen's 480 rows stand for the terminal's rows, and the
// page's text rises up the terminal as the image rises up the screen.
class TerminalPresenter final : public Presenter {
public:
    explicit TerminalPresenter(std::chrono::nanoseconds period) : pacer_(period) {}
    const char* name() const override { return "terminal"; }
    bool open() override {
        terminal::enter(true);
        shown_.clear();
        return true;
    }
    void close() override {
        terminal::leave();
        shown_.clear();
    }
    void show(const Screen& screen, Show what) override {
        // A new page starts its scroll's schedule afresh; a step is shown when it is due.
        if (what == Show::still_page) pacer_.restart(); else pacer_.pace();
        struct winsize size {};
        int rows = 24, cols = 80;
        if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
            rows = size.ws_row;
            cols = size.ws_col;
        }
        std::vector<std::string> grid(static_cast<std::size_t>(rows));
        // Each image that arrived at one row is laid out together.
        std::map<int, std::vector<const TextRun*>> blocks;
        for (const TextRun& run : screen.runs) blocks[run.origin].push_back(&run);
        for (auto& [origin, runs] : blocks) {
            std::stable_sort(runs.begin(), runs.end(),
                             [](const TextRun* a, const TextRun* b) { return a->y < b->y; });
            const int top = origin * rows / screen_height;
            int row = (runs.front()->y - origin) / 10;
            int last_y = runs.front()->y;
            for (const TextRun* run : runs) {
                if (run->y != last_y) row += run->y - last_y >= paragraph_gap ? 2 : 1;
                last_y = run->y;
                const int at = top + row;
                if (at < 0 || at >= rows) continue;
                std::string& line = grid[static_cast<std::size_t>(at)];
                const std::size_t col = static_cast<std::size_t>(std::max(0, run->x / 8));
                if (line.size() < col) line.resize(col, ' ');
                line.replace(col, std::min(run->text.size(), line.size() - col), run->text);
                if (line.size() > static_cast<std::size_t>(cols)) line.resize(static_cast<std::size_t>(cols));
            }
        }
        std::string out;
        const bool fresh = shown_.size() != grid.size();
        if (fresh) out += "\x1b[2J";
        for (std::size_t r = 0; r < grid.size(); ++r) {
            if (!fresh && shown_[r] == grid[r]) continue;
            out += "\x1b[" + std::to_string(r + 1) + ";1H\x1b[2K" + grid[r];
        }
        if (!out.empty()) {
            std::fwrite(out.data(), 1, out.size(), stdout);
            std::fflush(stdout);
        }
        shown_ = std::move(grid);
    }
    bool key_waiting() override { return terminal::key_waiting(); }
    void delay(int milliseconds) override { pacer_.wait_ms(milliseconds); }
    void suspend() override {
        std::fflush(stdout);
        terminal::leave();
    }
    void resume() override {
        terminal::enter(true);
        shown_.clear();
    }

private:
    terminal::Pacer pacer_;
    std::vector<std::string> shown_;
};

}  // namespace

std::unique_ptr<Presenter> make_plain_presenter() { return std::make_unique<PlainPresenter>(); }
std::unique_ptr<Presenter> make_terminal_presenter(std::optional<std::chrono::nanoseconds> period) {
    return std::make_unique<TerminalPresenter>(period.value_or(std::chrono::nanoseconds(1'000'000'000 / 60)));
}

std::unique_ptr<Presenter> detect_display() {
    if (auto window = make_window_presenter()) return window;
    if (terminal::is_terminal()) return make_terminal_presenter();
    return make_plain_presenter();
}

}  // namespace kest::gfx
