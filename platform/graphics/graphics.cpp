/*
 * Keeps what is on the screen twice, as one colour byte per pixel and as a list of text runs, and
 * tells an open display about changes to it. initgraph finds a display, loads the font and only
 * then opens the display. Text enters both records through draw_text; getimage packs a rectangle
 * into the caller's bitmap and files its runs under a tag, and putimage unpacks the bitmap and
 * follows the tag back to the runs. active_ is true only while presenter_ holds an opened display,
 * so calls to the display test it first; drawing into memory works without one.
 */
#include "graphics.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "terminal.h"

namespace kest::gfx {

namespace {

// Three 16-bit words stand before the pixel rows: width - 1, height - 1 and the capture's tag.
constexpr int header_bytes = 6;

// Rounds up to whole bytes: 8 pixels take 1 byte, 9 take 2.
int bytes_per_plane_row(int width) { return (width + 7) / 8; }

void put16(std::uint8_t* p, unsigned v) {
    p[0] = static_cast<std::uint8_t>(v & 0xFF);
    p[1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
}

// One plane byte spread out to eight pixels, leftmost pixel in the lowest byte.
constexpr std::array<std::uint64_t, 256> make_spread() {
    // Byte 0xA0, pixels 0 and 2 set, becomes 0x10001. Each pixel has a byte of its own holding 0
    // or 1, which leaves room to shift in the other planes.
    std::array<std::uint64_t, 256> table{};
    for (unsigned b = 0; b < 256; ++b)
        for (unsigned k = 0; k < 8; ++k)
            if (b & (0x80u >> k)) table[b] |= std::uint64_t{1} << (8 * k);
    return table;
}
constexpr auto spread = make_spread();

unsigned get16(const std::uint8_t* p) { return p[0] | (static_cast<unsigned>(p[1]) << 8); }

// Both rectangles include their last pixel: three characters at x = 10 cover columns 10 to 33.
// Touching a single pixel is enough.
bool overlaps(const TextRun& run, int x0, int y0, int x1, int y1) {
    const int rx1 = run.x + 8 * static_cast<int>(run.text.size()) - 1;
    const int ry1 = run.y + 7;
    return run.x <= x1 && rx1 >= x0 && run.y <= y1 && ry1 >= y0;
}

}  // namespace

// font is written only once every check has passed. A 512-glyph file must hold all 4100 bytes,
// although just the first 256 glyphs are kept, since text is indexed by single bytes.
int parse_psf1(std::span<const std::uint8_t> bytes, Font& font) {
    if (bytes.size() < 4 || bytes[0] != 0x36 || bytes[1] != 0x04) return gr_invalid_driver;
    const std::size_t glyph_count = (bytes[2] & 0x01) ? 512 : 256;
    const std::size_t height = bytes[3];
    if (height != 8 || bytes.size() < 4 + glyph_count * height) return gr_invalid_driver;
    for (std::size_t g = 0; g < 256; ++g)
        for (std::size_t row = 0; row < 8; ++row) font.glyphs[g][row] = bytes[4 + g * 8 + row];
    return gr_ok;
}

int load_driver(const std::string& file, Font& font) {
    struct stat info;
    if (::stat(file.c_str(), &info) != 0)
        return errno == ENOENT || errno == ENOTDIR ? gr_file_not_found : gr_io_error;
    // Tested before the open, because opening a device can itself have effects.
    if (!S_ISREG(info.st_mode)) return gr_invalid_driver;
    // Not blocking: should a FIFO have taken the file's place meanwhile, the fstat
    // below turns it away instead of waiting for a writer.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return errno == ENOENT ? gr_file_not_found : gr_io_error;
    std::array<std::uint8_t, driver_bytes_read> bytes;
    std::size_t got = 0;
    int result = gr_ok;
    if (::fstat(fd, &info) != 0) result = gr_io_error;
    else if (!S_ISREG(info.st_mode)) result = gr_invalid_driver;
    // A read may return less than asked, so it goes on until the buffer is full or the file ends.
    // A file that ends early is no error here; parse_psf1 sees only the got bytes and turns it
    // down if they are too few.
    while (result == gr_ok && got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) result = gr_io_error;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (result != gr_ok) return result;
    return parse_psf1(std::span<const std::uint8_t>(bytes.data(), got), font);
}

Graphics::Graphics(Detector detector) : detector_(std::move(detector)) {}

Graphics::~Graphics() { shut_display(); }

// May be called repeatedly: active_ lets close() run once for each successful open. presenter_
// itself is kept, so presenter() still answers after restorecrtmode.
void Graphics::shut_display() {
    if (active_ && presenter_) presenter_->close();
    active_ = false;
}

void Graphics::initgraph(int* gdriver, int* gmode, const char* path) {
    // The old display is closed before the detector looks for a new one.
    shut_display();
    presenter_.reset();
    std::unique_ptr<Presenter> found = detector_ ? detector_() : nullptr;
    if (!found) {
        result_ = gr_not_detected;
        if (gdriver) *gdriver = gr_not_detected;
        return;
    }
    std::string file = path ? path : "";
    // "data" becomes "data/EGAVGA.DRV"; a null or empty path leaves the bare name, in the current
    // directory.
    if (!file.empty() && file.back() != '/') file += '/';
    file += driver_file;
    driver_name_ = file;

    result_ = load_driver(file, font_);
    if (result_ != gr_ok) return;
    font_loaded_ = true;
    // The font is loaded by now, so a bad driver file never switches the display to graphics.
    // Until open succeeds the display belongs to found, which destroys it on return.
    if (!found->open()) {
        result_ = gr_not_detected;
        return;
    }
    presenter_ = std::move(found);
    active_ = true;
    result_ = gr_ok;
    if (gdriver) *gdriver = vga;
    if (gmode) *gmode = vga_hi;
    cleardevice();
}

int Graphics::graphresult() {
    const int r = result_;
    result_ = gr_ok;
    return r;
}

std::string Graphics::grapherrormsg(int code) const {
    switch (code) {
    case gr_ok: return "No error";
    case gr_no_init_graph: return "Graphics not initialized";
    case gr_not_detected: return "Graphics hardware not detected";
    case gr_file_not_found: return "Device driver file not found (" + driver_name_ + ")";
    case gr_invalid_driver: return "Invalid device driver file (" + driver_name_ + ")";
    case gr_no_load_mem: return "Not enough memory to load driver";
    case gr_io_error: return "Device driver file cannot be read (" + driver_name_ + ")";
    default: return "Unknown graphics error";
    }
}

void Graphics::cleardevice() {
    screen_.pixels.fill(black);
    screen_.runs.clear();
    cp_x_ = cp_y_ = 0;
    if (active_) presenter_->cleared();
}

void Graphics::draw_text(int x, int y, std::string_view text) {
    for (std::size_t n = 0; n < text.size(); ++n) {
        // The cast keeps characters from 128 up from becoming negative indexes where char is
        // signed.
        const auto& glyph = font_.glyphs[static_cast<unsigned char>(text[n])];
        const int cx = x + 8 * static_cast<int>(n);
        for (int row = 0; row < 8; ++row) {
            const int py = y + row;
            if (py < 0 || py >= screen_height) continue;
            for (int col = 0; col < 8; ++col) {
                const int px = cx + col;
                if (px < 0 || px >= screen_width) continue;
                // Only set bits are drawn; the pixels between the strokes keep their colour.
                if (glyph[row] & (0x80 >> col))
                    screen_.pixels[static_cast<std::size_t>(py) * screen_width + px] = white;
            }
        }
    }
    TextRun run{x, y, y, std::string(text), 0};
    // Must come before the move below, which takes the text out of run.
    if (active_) presenter_->text_drawn(run);
    screen_.runs.push_back(std::move(run));
}

void Graphics::outtext(std::string_view text) {
    draw_text(cp_x_, cp_y_, text);
    cp_x_ += 8 * static_cast<int>(text.size());
}

void Graphics::outtextxy(int x, int y, std::string_view text) { draw_text(x, y, text); }

// The whole 640x480 screen needs 6 + 4 * 80 * 480 = 153606 bytes. The bitmap given to getimage
// must have this much room.
unsigned Graphics::imagesize(int left, int top, int right, int bottom) const {
    const int width = std::abs(right - left) + 1;
    const int height = std::abs(bottom - top) + 1;
    return header_bytes + 4u * bytes_per_plane_row(width) * height;
}

void Graphics::getimage(int left, int top, int right, int bottom, void* bitmap) {
    auto* out = static_cast<std::uint8_t*>(bitmap);
    const int width = right - left + 1;
    const int height = bottom - top + 1;
    const int bpr = bytes_per_plane_row(width);
    const std::uint16_t tag = ++next_tag_;
    put16(out, width - 1);
    put16(out + 2, height - 1);
    put16(out + 4, tag);
    std::uint8_t* rows = out + header_bytes;
    // Bits are only ever ORed in below, so the rows must start at zero; parts of the rectangle off
    // the screen thereby stay black.
    std::memset(rows, 0, static_cast<std::size_t>(4) * bpr * height);
    for (int r = 0; r < height; ++r) {
        const int sy = top + r;
        if (sy < 0 || sy >= screen_height) continue;
        for (int c = 0; c < width; ++c) {
            const int sx = left + c;
            if (sx < 0 || sx >= screen_width) continue;
            // Each image row is stored as four plane rows, lowest colour bit first. Colour 5 at c
            // = 10 sets bit 0x20 of byte 1 in planes 0 and 2.
            const std::uint8_t colour = screen_.at(sx, sy);
            for (int plane = 0; plane < 4; ++plane)
                if (colour & (1 << plane))
                    rows[(static_cast<std::size_t>(r) * 4 + plane) * bpr + c / 8] |=
                        static_cast<std::uint8_t>(0x80 >> (c % 8));
        }
    }
    // The slots are reused in turn: tag 9 takes slot 1 from tag 1.
    Capture& cap = captures_[tag % captures_.size()];
    cap.tag = tag;
    cap.runs.clear();
    // A run belongs to the capture if its top left corner lies inside, even when its end is cut
    // off.
    for (const TextRun& run : screen_.runs)
        if (run.x >= left && run.x <= right && run.y >= top && run.y <= bottom)
            cap.runs.push_back({run.x - left, run.y - top, 0, run.text, 0});
    if (active_) presenter_->captured();
}

void Graphics::putimage(int x, int y, const void* bitmap, int /*op: copy mode only*/) {
    if (active_ && !presenter_->shows_frames()) return;
    terminal::note_progress();
    // Nothing at all is drawn at a negative row, but the step is still shown; rows
    // below the screen are cut off.
    if (y < 0) {
        if (active_) presenter_->show(screen_);
        return;
    }
    const auto* in = static_cast<const std::uint8_t*>(bitmap);
    const int width = static_cast<int>(get16(in)) + 1;
    const int height = static_cast<int>(get16(in + 2)) + 1;
    const std::uint16_t tag = static_cast<std::uint16_t>(get16(in + 4));
    const int bpr = bytes_per_plane_row(width);
    const std::uint8_t* rows = in + header_bytes;
    // Zero or negative when the image lies wholly below the screen, and then no row is drawn.
    const int last_row = std::min(height, screen_height - y);
    const int last_col = std::min(width, screen_width - x);
    const int first_col = std::max(0, -x);
    for (int r = 0; r < last_row; ++r) {
        std::uint8_t* line = &screen_.pixels[static_cast<std::size_t>(y + r) * screen_width];
        const std::uint8_t* p0 = rows + static_cast<std::size_t>(r) * 4 * bpr;
        for (int byte = first_col / 8; byte * 8 < last_col; ++byte) {
            // Adds up the planes for eight pixels at once; each byte ends as a colour from 0 to
            // 15, with no carry into its neighbour.
            const std::uint64_t eight = spread[p0[byte]] | spread[p0[bpr + byte]] << 1 |
                                        spread[p0[2 * bpr + byte]] << 2 | spread[p0[3 * bpr + byte]] << 3;
            const int from = std::max(byte * 8, first_col), to = std::min(byte * 8 + 8, last_col);
            // Copying the word whole puts the leftmost pixel first only on a little-endian
            // machine. Groups cut by an edge go pixel by pixel: at x = -3 the first group writes
            // only pixels 3 to 7.
            if (std::endian::native == std::endian::little && from == byte * 8 && to == byte * 8 + 8) {
                std::memcpy(line + x + byte * 8, &eight, 8);
            } else {
                for (int c = from; c < to; ++c)
                    line[x + c] = static_cast<std::uint8_t>(eight >> (8 * (c - byte * 8)));
            }
        }
    }
    // The text that came with the image replaces the text beneath it.
    const int x1 = x + width - 1, y1 = y + height - 1;
    std::erase_if(screen_.runs, [&](const TextRun& run) { return overlaps(run, x, y, x1, y1); });
    const Capture& cap = captures_[tag % captures_.size()];
    // Skips 0 when the counter wraps, since 0 marks text drawn directly.
    const unsigned image = ++puts_ == 0 ? ++puts_ : puts_;
    // A bitmap whose slot has since gone to a newer capture still draws its pixels, but brings no
    // text.
    if (cap.tag == tag && tag != 0)
        for (const TextRun& run : cap.runs)
            if (y + run.y < screen_height) screen_.runs.push_back({x + run.x, y + run.y, y, run.text, image});
    if (active_) presenter_->show(screen_);
}

void Graphics::restorecrtmode() { shut_display(); }

void Graphics::closegraph() {
    shut_display();
    presenter_.reset();
    font_loaded_ = false;
}

bool Graphics::key_waiting() { return active_ && presenter_->key_waiting(); }

void Graphics::delay(int milliseconds) {
    if (active_) presenter_->delay(milliseconds);
}

void Graphics::suspend() {
    if (active_) presenter_->suspend();
}

void Graphics::resume() {
    if (active_) presenter_->resume();
}

}  // namespace kest::gfx
