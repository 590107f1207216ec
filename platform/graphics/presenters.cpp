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
constexpr int line_pitch = 10;
constexpr int paragraph_gap = 20;

// The terminal shows about 60 steps a second.
constexpr std::chrono::nanoseconds terminal_period{1'000'000'000 / 60};

int floor_div(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// A page as plain lines on stdout: a line a row, indented by its x, an empty row for a
// paragraph gap and one after the page.
class LineWriter {
public:
    // y: the line's top row on the page
    void line(const TextRun& run, int y) {
        if (last_y_ >= 0 && y - last_y_ >= paragraph_gap) std::fputs("\n", stdout);
        std::string line(static_cast<std::size_t>(std::max(0, run.x / 8)), ' ');
        line += run.text;
        line += '\n';
        std::fputs(line.c_str(), stdout);
        last_y_ = y;
    }
    void end_page() {
        if (last_y_ >= 0) std::fputs("\n", stdout);
        last_y_ = -1;
        std::fflush(stdout);
    }

private:
    int last_y_ = -1;
};

// No display and nobody at a terminal (a script): each page is printed as plain lines
// when it is drawn, and the scene costs no time. Never reads stdin.
class PlainPresenter final : public Presenter {
public:
    const char* name() const override { return "plain"; }
    bool open() override {
        writer_ = {};
        return true;
    }
    void close() override { std::fflush(stdout); }
    void show(const Screen&) override {}
    bool shows_frames() const override { return false; }
    void text_drawn(const TextRun& run) override { writer_.line(run, run.y); }
    void cleared() override { writer_.end_page(); }
    bool key_waiting() override { return false; }
    void delay(int) override {}
    void suspend() override { std::fflush(stdout); }

private:
    LineWriter writer_;
};

// A terminal that cannot show a page whole (too narrow or too short for it) or takes no
// escapes: the page's lines are written plainly, each once it has risen into view on
// the terminal the scenes are laid out for, and the scroll goes on unseen with the
// terminal display's own pace and keys, so the page lasts as long as it rises there and
// a key ends it the same way. A page that never had a step is not written.
class PacedLinesPresenter final : public Presenter {
public:
    explicit PacedLinesPresenter(std::chrono::nanoseconds period) : pacer_(period) {}
    const char* name() const override { return "lines"; }
    bool open() override {
        terminal::enter(false);  // keys only: the lines stay on the terminal's own screen
        writer_ = {};
        written_ = 0;
        return true;
    }
    void close() override {
        writer_.end_page();
        terminal::leave();
    }
    void cleared() override { writer_.end_page(); }
    void captured() override {
        pacer_.restart();
        written_ = 0;
    }
    void show(const Screen& screen) override {
        pacer_.pace();
        (void)terminal::repaint_due();  // what was written stays where it is
        // The lines of the image that is rising: the newest, drawn last.
        if (screen.runs.empty() || screen.runs.back().image == 0) return;
        std::vector<const TextRun*> runs;
        for (const TextRun& run : screen.runs)
            if (run.image == screen.runs.back().image) runs.push_back(&run);
        std::stable_sort(runs.begin(), runs.end(), [](const TextRun* a, const TextRun* b) { return a->y < b->y; });
        std::vector<int> tops;
        for (const TextRun* run : runs) tops.push_back(run->y - run->origin);
        const std::vector<int> rows = line_rows(tops);
        const int top = floor_div(runs.front()->origin * layout_rows, screen_height);
        const std::size_t before = written_;
        for (; written_ < runs.size() && top + rows[written_] < layout_rows; ++written_)
            writer_.line(*runs[written_], tops[written_]);
        if (written_ != before) std::fflush(stdout);
    }
    bool key_waiting() override { return terminal::key_waiting(); }
    void delay(int milliseconds) override { pacer_.wait_ms(milliseconds); }
    void suspend() override {
        std::fflush(stdout);
        terminal::leave();
    }
    void resume() override { terminal::enter(false); }

private:
    terminal::Pacer pacer_;
    LineWriter writer_;
    std::size_t written_ = 0;  // lines of the current page written so far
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

}  // namespace

std::vector<int> line_rows(std::span<const int> tops) {
    std::vector<int> rows;
    rows.reserve(tops.size());
    int row = tops.empty() ? 0 : std::max(0, tops.front()) / line_pitch;
    for (std::size_t k = 0; k < tops.size(); ++k) {
        if (k > 0 && tops[k] != tops[k - 1]) row += tops[k] - tops[k - 1] >= paragraph_gap ? 2 : 1;
        rows.push_back(row);
    }
    return rows;
}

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
        std::vector<int> tops;
        for (const TextRun* run : runs) tops.push_back(run->y - origin);
        const std::vector<int> offsets = line_rows(tops);
        std::vector<std::pair<int, const TextRun*>> placed;
        for (std::size_t k = 0; k < runs.size(); ++k) placed.emplace_back(top + offsets[k], runs[k]);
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
std::unique_ptr<Presenter> make_paced_lines_presenter(std::optional<std::chrono::nanoseconds> period) {
    return std::make_unique<PacedLinesPresenter>(period.value_or(terminal_period));
}
std::unique_ptr<Presenter> make_terminal_presenter(std::optional<std::chrono::nanoseconds> period) {
    return std::make_unique<TerminalPresenter>(period.value_or(terminal_period));
}

std::unique_ptr<Presenter> detect_display(int rows) {
    if (auto window = make_window_presenter()) return window;
    // Nobody at a terminal to read the pages or press a key: a script.
    if (!isatty(STDIN_FILENO)) return make_plain_presenter();
    // The size the scene starts with: a terminal resized later keeps its presentation.
    // A terminal that does not tell its size is taken to be of the size laid out for.
    struct winsize size {};
    const bool told = ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0;
    const bool whole = !told || (size.ws_col >= layout_columns && size.ws_row >= rows);
    // A terminal that takes no escapes (TERM dumb, empty or unset) gets the lines too.
    if (isatty(STDOUT_FILENO) && kest::terminal_takes_escapes() && whole) return make_terminal_presenter();
    return make_paced_lines_presenter();
}

}  // namespace kest::gfx
