// The graphics layer the cut scenes draw with: a 640x480 16-colour screen held in
// memory, text in an 8x8 bitmap font loaded from the driver file, capture and copy-mode
// redraw of screen rectangles, and a display (window, terminal or plain lines) that shows
// what the screen holds.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kest::gfx {

inline constexpr int screen_width = 640;
inline constexpr int screen_height = 480;
inline constexpr int black = 0;
inline constexpr int white = 15;  // the mode's highest colour, used for all text

inline constexpr int detect = 0;  // driver asked for: detect the adapter
inline constexpr int vga = 9;     // driver found by detection
inline constexpr int vga_hi = 2;  // its 640x480 16-colour mode
inline constexpr int copy_put = 0;

// The driver file, looked for in the current directory (or under the path given to
// initgraph). It carries the 8x8 font as a PSF1 console font.
inline constexpr const char* driver_file = "EGAVGA.DRV";

// Result codes of graphresult.
enum : int {
    gr_ok = 0,
    gr_no_init_graph = -1,
    gr_not_detected = -2,
    gr_file_not_found = -3,
    gr_invalid_driver = -4,
    gr_no_load_mem = -5,
    gr_io_error = -12,  // the driver file is there but cannot be read
};

struct Font {
    std::array<std::array<std::uint8_t, 8>, 256> glyphs{};  // top row first, leftmost pixel in bit 7
};

// Reads a PSF1 font of 8x8 glyphs. gr_ok, or gr_invalid_driver for anything else.
int parse_psf1(std::span<const std::uint8_t> bytes, Font& font);

// The most a driver file is read for: a PSF1 header and 512 glyphs of 8 rows. A
// Unicode table after the glyphs is not needed.
inline constexpr std::size_t driver_bytes_read = 4 + 512 * 8;

// Loads the font from the driver file: gr_ok; gr_file_not_found when there is no such
// file; gr_invalid_driver for anything but a regular file holding a PSF1 8x8 font (a
// directory, a FIFO or a device is never opened for reading); gr_io_error when the file
// cannot be opened or read. Reads at most driver_bytes_read bytes and never waits.
int load_driver(const std::string& file, Font& font);

// A line of text on the screen, kept beside the pixels so that a text display can show
// it. origin is the row of the top of the image it arrived with (its own row when it
// was drawn directly); y is its absolute top row; image tells the redraws apart (each
// putimage has its own number, 0 for text drawn directly).
struct TextRun {
    int x = 0;
    int y = 0;
    int origin = 0;
    std::string text;
    unsigned image = 0;
};

struct Screen {
    std::array<std::uint8_t, screen_width * screen_height> pixels{};  // colour 0..15
    std::vector<TextRun> runs;

    std::uint8_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * screen_width + x]; }
};

// The terminal the scenes are laid out for: every line of a page fits in 80 columns, and
// every page, resting at the top, in 24 rows.
inline constexpr int layout_columns = 80;
inline constexpr int layout_rows = 24;

// Where a text display puts the lines of one image: the row of each line, counted from
// the row of the image's top edge, given the lines' tops in pixel rows from that edge, in
// order. A line stands a row below the one before it, or two after a paragraph gap.
std::vector<int> line_rows(std::span<const int> tops);

// How a text display shows the screen in rows x cols character cells: one string a row,
// each a single whole line of text cut at the width, or empty. The lines of one image
// stand one to a row (a paragraph gap leaves a row empty), from the row where the
// image's top edge falls; a newer image covers the rows of older ones from its top to
// its last line.
std::vector<std::string> terminal_picture(const Screen& screen, int rows, int cols);

// Where the screen is shown. open switches to graphics, close goes back to the text
// mode found at start. Keys and waits belong to the display too: a window has its own
// keyboard, and the plain lines of a script have neither keys nor time.
class Presenter {
public:
    virtual ~Presenter() = default;
    virtual const char* name() const = 0;
    virtual bool open() = 0;
    virtual void close() = 0;
    // A step of a scroll: a page is shown only from its first step on (its capture is
    // told by captured()).
    virtual void show(const Screen& screen) = 0;
    // The plain lines of a script show no frames, so the steps need not be drawn at all.
    virtual bool shows_frames() const { return true; }
    virtual void text_drawn(const TextRun&) {}
    virtual void cleared() {}
    // A page was captured. Nothing is shown for it here: what is drawn but not yet
    // captured never reaches the display, a page appears with its first step.
    virtual void captured() {}
    // Is a key waiting? Looks only: the key stays for the next reader.
    virtual bool key_waiting() = 0;
    virtual void delay(int milliseconds) = 0;
    // Around a child program: give the terminal back as found, then take it again.
    virtual void suspend() {}
    virtual void resume() {}
};

using Detector = std::function<std::unique_ptr<Presenter>()>;

// Adapter detection for a scene whose pages take up to `rows` terminal rows: a window when
// a real display is there. Else, with stdin a terminal: the terminal display when stdout
// is a terminal too that takes escapes (TERM) and has layout_columns and `rows` rows at
// least, paced lines when it has not. Else (a script) plain lines.
std::unique_ptr<Presenter> detect_display(int rows = layout_rows);

// Plain lines on stdout, each page as it is drawn, costing no time.
std::unique_ptr<Presenter> make_plain_presenter();
// Paced lines: plain lines too, but each line written as it rises into view on the
// terminal the scenes are laid out for, and the scroll's steps and waits kept as in the
// terminal display, its keys too: a page lasts as long as it rises there.
std::unique_ptr<Presenter> make_paced_lines_presenter(std::optional<std::chrono::nanoseconds> period = {});
// The terminal and the window show at most one step per period: 1/60 s in a terminal,
// the display's refresh in a window, unless another period is given.
std::unique_ptr<Presenter> make_terminal_presenter(std::optional<std::chrono::nanoseconds> period = {});
// nullptr when there is no real display
std::unique_ptr<Presenter> make_window_presenter(std::optional<std::chrono::nanoseconds> period = {});

class Graphics {
public:
    explicit Graphics(Detector detector = [] { return detect_display(); });
    ~Graphics();
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    void initgraph(int* gdriver, int* gmode, const char* path);
    int graphresult();  // the last result; reading it resets it to gr_ok
    std::string grapherrormsg(int code) const;
    void cleardevice();
    void outtext(std::string_view text);
    void outtextxy(int x, int y, std::string_view text);
    unsigned imagesize(int left, int top, int right, int bottom) const;
    void getimage(int left, int top, int right, int bottom, void* bitmap);
    void putimage(int x, int y, const void* bitmap, int op);
    void restorecrtmode();
    void closegraph();

    bool key_waiting();
    void delay(int milliseconds);
    void suspend();
    void resume();

    const Screen& screen() const { return screen_; }
    const Presenter* presenter() const { return presenter_.get(); }
    bool active() const { return active_; }

private:
    void draw_text(int x, int y, std::string_view text);
    void shut_display();

    Detector detector_;
    std::unique_ptr<Presenter> presenter_;
    Font font_{};
    bool font_loaded_ = false;
    bool active_ = false;
    int result_ = gr_ok;
    std::string driver_name_ = driver_file;
    int cp_x_ = 0, cp_y_ = 0;
    Screen screen_;
    // Text lines of recent captures, found again through the tag in the image header.
    struct Capture {
        std::uint16_t tag = 0;
        std::vector<TextRun> runs;  // relative to the captured rectangle
    };
    std::array<Capture, 8> captures_{};
    std::uint16_t next_tag_ = 0;
    unsigned puts_ = 0;
};

}  // namespace kest::gfx
