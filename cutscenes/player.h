// The scene player shared by the ten cut-scene programs: graphics start, drawing and
// capturing a page, the three scrolls, the out-of-memory path, and closing down.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "graphics.h"

namespace kest::scenes {

struct Line {
    std::int16_t x;
    std::int16_t y;
    std::string_view text;
};

struct Page {
    std::vector<Line> lines;
    std::int16_t bot;  // bottom row of the captured rectangle
};

enum class Scroll {
    opening,      // INTRO1..3: no wait, a key stops it
    chapter_end,  // 20 ms a step, a key stops it
    final,        // CUT4: 570 steps of 20 ms, keys change nothing
};

// What the out-of-memory texts say is missed.
enum class Missed { pendulum, eye };

struct Scene {
    std::vector<Page> pages;
    Scroll scroll;
    Missed missed;
    bool picture = false;  // CUT4: Jade's picture after the scroll
};

// The scenes' own scene tables, one per program.
extern const Scene intro1, intro2, intro3, cut1, cut2, cut3, cut4, cut31, cut32, cut34;

// What a scene needs besides graphics: the key test, delays, one key, text output,
// the page buffers, directory changes and child programs, and ending the program.
class Host {
public:
    virtual ~Host() = default;
    virtual bool key_waiting() = 0;
    virtual void delay(int milliseconds) = 0;
    virtual void read_key() = 0;
    virtual void print(std::string_view text) = 0;
    virtual void* allocate(std::size_t bytes) = 0;
    virtual void release(void* buffer) = 0;
    virtual int change_dir(const char* dir) = 0;
    virtual int start_program(const char* name) = 0;
    [[noreturn]] virtual void exit(int status) = 0;
};

// The host of a real run: keys and waits of the display in use, stdout, malloc.
class SystemHost final : public Host {
public:
    explicit SystemHost(gfx::Graphics& graphics) : graphics_(graphics) {}
    bool key_waiting() override;
    void delay(int milliseconds) override;
    void read_key() override;
    void print(std::string_view text) override;
    void* allocate(std::size_t bytes) override;
    void release(void* buffer) override;
    int change_dir(const char* dir) override;
    int start_program(const char* name) override;
    [[noreturn]] void exit(int status) override;

private:
    gfx::Graphics& graphics_;
};

class Player {
public:
    Player(const Scene& scene, gfx::Graphics& graphics, Host& host)
        : scene_(scene), g_(graphics), host_(host) {}

    int main();
    void graph();
    void show_page(const Page& page, bool first);
    void scroll();  // the page's capture, its scroll and the release of its buffer
    [[noreturn]] void error();

private:
    void opening_scroll(bool wait);
    void final_scroll();
    void picture();

    const Scene& scene_;
    gfx::Graphics& g_;
    Host& host_;
    // The program's own variables, zero at start.
    std::int16_t left = 0, top = 0, right = 0, bot = 0;
    std::uint16_t size = 0;
    void* text = nullptr;
    std::int16_t i = 0;
};

// The terminal rows the scene's tallest page takes, resting at the top.
int rows_needed(const Scene& scene);

// The whole program: a real graphics layer, the system host.
int play(const Scene& scene);


}  // namespace kest::scenes
