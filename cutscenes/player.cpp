#include "player.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "process.h"
#include "terminal.h"

namespace kest::scenes {

int Player::main() {
    graph();
    g_.cleardevice();
    bool first = true;
    for (const Page& page : scene_.pages) {
        show_page(page, first);
        first = false;
    }
    if (scene_.picture) picture();
    g_.closegraph();
    return 0;
}

void Player::graph() {
    int gdriver = gfx::detect, gmode = 0, errorcode;
    g_.initgraph(&gdriver, &gmode, "");
    errorcode = g_.graphresult();
    if (errorcode != gfx::gr_ok) {
        host_.print("Graphics error: " + g_.grapherrormsg(errorcode) + "\n");
        host_.print("Press any key to halt:");
        host_.read_key();
        host_.exit(1);
        std::abort();
    }
}

void Player::show_page(const Page& page, bool first) {
    if (!first) g_.cleardevice();
    for (const Line& line : page.lines) g_.outtextxy(line.x, line.y, line.text);
    left = 0;
    top = 0;
    right = 630;
    bot = page.bot;
    size = static_cast<std::uint16_t>(g_.imagesize(left, top, right, bot));
    text = host_.allocate(size);
    if (!text) error();
    scroll();
}

void Player::scroll() {
    g_.getimage(left, top, right, bot, text);
    g_.cleardevice();
    switch (scene_.scroll) {
    case Scroll::opening: opening_scroll(false); break;
    case Scroll::chapter_end: opening_scroll(true); break;
    case Scroll::final: final_scroll(); break;
    }
    host_.release(text);
    text = nullptr;
}

// The page enters at the bottom edge and rises a row a step until its top reaches row
// 0; a waiting key, tested before every step, ends it and is left where it is.
void Player::opening_scroll(bool wait) {
    i = 470;
    for (;;) {
        if (host_.key_waiting()) return;
        i = static_cast<std::int16_t>(i - 1);
        g_.putimage(0, i, text, gfx::copy_put);
        if (wait) host_.delay(20);
        if (i == 0) return;
    }
}

// Always 570 steps; the last 99 draw at negative rows and show nothing, so the page
// rests at the top. Keys stay queued for the picture that follows.
void Player::final_scroll() {
    i = 470;
    while (i > -100) {
        g_.putimage(0, i, text, gfx::copy_put);
        host_.delay(20);
        i = static_cast<std::int16_t>(i - 1);
    }
}

// Jade's picture from the kest1 below us. Without kest1 the start is made from here,
// and the change back is skipped so that we end where we started.
void Player::picture() {
    const bool moved = host_.change_dir("kest1") == 0;
    host_.start_program("amazon.exe");
    if (moved) host_.change_dir("..");
}

void Player::error() {
    g_.restorecrtmode();
    host_.print("There's a problem...\n");
    host_.print("You're out of memory. BUY SOME MORE..\n");
    host_.print("The chances are though that it wouldn't make much difference.\n");
    if (scene_.missed == Missed::pendulum) {
        host_.print("So what am I missing???\nA scroller telling you that the pendulum\n");
        host_.print("is showing Jade in jail (with picture). Once you look up from the\n");
        host_.print("you find yourself on the doorstep of a large castle...");
    } else {
        host_.print("So what am I missing???\nA scroller telling you that now the\n");
        host_.print("eye of the thulger is destroyed Vorgalix can now be killed.\n");
    }
    host_.exit(1);
    std::abort();
}

bool SystemHost::key_waiting() { return graphics_.key_waiting(); }
void SystemHost::delay(int milliseconds) { graphics_.delay(milliseconds); }
void SystemHost::read_key() { gfx::terminal::read_key(); }
int SystemHost::change_dir(const char* dir) { return kest::change_dir(dir); }

void SystemHost::print(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

void* SystemHost::allocate(std::size_t bytes) { return std::malloc(bytes); }
void SystemHost::release(void* buffer) { std::free(buffer); }

// The display is handed over only to a program that is there.
int SystemHost::start_program(const char* name) {
    return kest::spawn_program(
        "", name,
        [this] {
            std::fflush(stdout);
            graphics_.suspend();
        },
        [this] { graphics_.resume(); });
}

void SystemHost::exit(int status) {
    std::fflush(stdout);
    std::exit(status);
}

int rows_needed(const Scene& scene) {
    int rows = 0;
    for (const Page& page : scene.pages) {
        std::vector<int> tops;
        for (const Line& line : page.lines) tops.push_back(line.y);
        std::sort(tops.begin(), tops.end());
        if (!tops.empty()) rows = std::max(rows, gfx::line_rows(tops).back() + 1);
    }
    return rows;
}

int play(const Scene& scene) {
    // Where the terminal cannot show every page whole, the scene comes as lines.
    gfx::Graphics graphics([rows = rows_needed(scene)] { return gfx::detect_display(rows); });
    SystemHost host(graphics);
    Player player(scene, graphics, host);
    return player.main();
}

}  // namespace kest::scenes
