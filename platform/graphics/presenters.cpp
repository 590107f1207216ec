// The plain-lines display and the terminal display, and adapter detection.
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "console.h"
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
    void show(const Screen&) override {}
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
// page's text rises up the terminal as the image rises up the screen (terminal_picture).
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
    // A new page's capture starts its scroll's schedule afresh.
    void captured() override { pacer_.restart(); }
    void show(const Screen& screen) override {
        pacer_.pace();  // a step is shown when it is due
        // Back from a stop: the shell had the terminal, so everything is drawn again.
        if (terminal::repaint_due()) shown_.clear();
        struct winsize size {};
        int rows = 24, cols = 80;
        if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
            rows = size.ws_row;
            cols = size.ws_col;
        }
        std::vector<std::string> grid = terminal_picture(screen, rows, cols);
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

int floor_div(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

}  // namespace

std::vector<std::string> terminal_picture(const Screen& screen, int rows, int cols) {
    std::vector<std::string> grid(static_cast<std::size_t>(std::max(0, rows)));
    if (rows <= 0 || cols <= 0) return grid;
    // The runs of each image, newest image first.
    struct Block {
        unsigned image;
        std::size_t newest;
        std::vector<const TextRun*> runs;
    };
    std::vector<Block> blocks;
    for (std::size_t k = 0; k < screen.runs.size(); ++k) {
        const TextRun& run = screen.runs[k];
        auto it = std::find_if(blocks.begin(), blocks.end(), [&](const Block& b) { return b.image == run.image; });
        if (it == blocks.end()) it = blocks.insert(blocks.end(), Block{run.image, k, {}});
        it->newest = k;
        it->runs.push_back(&run);
    }
    std::stable_sort(blocks.begin(), blocks.end(), [](const Block& a, const Block& b) { return a.newest > b.newest; });

    std::vector<bool> covered(static_cast<std::size_t>(rows), false);
    for (Block& block : blocks) {
        auto& runs = block.runs;
        std::stable_sort(runs.begin(), runs.end(), [](const TextRun* a, const TextRun* b) { return a->y < b->y; });
        // Text drawn directly stands where its first line is.
        const int origin = block.image ? runs.front()->origin : runs.front()->y;
        const int top = floor_div(origin * rows, screen_height);
        int row = top + std::max(0, runs.front()->y - origin) / 10;
        int last_y = runs.front()->y;
        std::vector<std::pair<int, const TextRun*>> placed;
        for (const TextRun* run : runs) {
            if (run->y != last_y) row += run->y - last_y >= paragraph_gap ? 2 : 1;
            last_y = run->y;
            placed.emplace_back(row, run);
        }
        for (auto [at, run] : placed) {
            if (at < 0 || at >= rows || covered[static_cast<std::size_t>(at)]) continue;
            std::string& line = grid[static_cast<std::size_t>(at)];
            const std::size_t col = static_cast<std::size_t>(std::max(0, run->x / 8));
            if (col >= static_cast<std::size_t>(cols)) continue;
            if (line.size() < col) line.resize(col, ' ');
            line.replace(col, std::min(run->text.size(), line.size() - col), run->text);
            if (line.size() > static_cast<std::size_t>(cols)) line.resize(static_cast<std::size_t>(cols));
        }
        // What lies beneath this image, from its top to its last line, is hidden.
        for (int r = std::max(0, top); r <= std::min(rows - 1, placed.back().first); ++r)
            covered[static_cast<std::size_t>(r)] = true;
    }
    return grid;
}

std::unique_ptr<Presenter> make_plain_presenter() { return std::make_unique<PlainPresenter>(); }
std::unique_ptr<Presenter> make_terminal_presenter(std::optional<std::chrono::nanoseconds> period) {
    return std::make_unique<TerminalPresenter>(period.value_or(std::chrono::nanoseconds(1'000'000'000 / 60)));
}

std::unique_ptr<Presenter> detect_display() {
    if (auto window = make_window_presenter()) return window;
    // A terminal that takes no escapes (TERM dumb or unset) gets the plain lines.
    if (terminal::is_terminal() && kest::terminal_takes_escapes()) return make_terminal_presenter();
    return make_plain_presenter();
}

}  // namespace kest::gfx
