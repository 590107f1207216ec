// Helpers shared by the scene tests: a display that records what it is asked to do, a
// host with scripted keys and allocations, and a directory holding the driver file.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "graphics.h"
#include "player.h"

namespace scene_test {

namespace fs = std::filesystem;

// K = key test, D = a drawn step shown, S = a page captured, X = a screen shown that is
// no step, W<ms> = wait, O/C = display opened/closed, P<text> = printed, R = key read,
// A/F = allocated/freed.
struct Log {
    std::vector<std::string> events;
    int steps = 0;
    int still = 0;        // pages captured
    bool open = false;
    std::string joined() const {
        std::string out;
        for (const auto& e : events) out += e + " ";
        return out;
    }
};

class RecordingDisplay final : public kest::gfx::Presenter {
public:
    explicit RecordingDisplay(Log& log) : log_(log) {}
    const char* name() const override { return "recording"; }
    bool open() override {
        log_.open = true;
        log_.events.push_back("O");
        return true;
    }
    void close() override {
        log_.open = false;
        log_.events.push_back("C");
    }
    void show(const kest::gfx::Screen&) override {
        ++log_.steps;
        log_.events.push_back("D");
    }
    void captured() override {
        ++log_.still;
        log_.events.push_back("S");
    }
    bool key_waiting() override { return false; }
    void delay(int) override {}

private:
    Log& log_;
};

inline kest::gfx::Detector recording(Log& log) {
    return [&log] { return std::make_unique<RecordingDisplay>(log); };
}

struct Exited {
    int status;
};

class FakeHost final : public kest::scenes::Host {
public:
    explicit FakeHost(Log& log) : log_(&log) {}
    // The key arrives after this many key tests have answered "no key" (-1: never).
    int key_after_tests = -1;
    int fail_allocation = 0;  // the n-th allocation fails (0: none)
    std::vector<std::string> dirs_present{"kest1"};
    std::string printed;
    int key_tests = 0;
    int keys_read = 0;
    int allocations = 0;
    int live_buffers = 0;

    bool key_waiting() override {
        log_->events.push_back("K");
        if (key_after_tests >= 0 && key_tests >= key_after_tests) return true;
        ++key_tests;
        return false;
    }
    void delay(int ms) override { log_->events.push_back("W" + std::to_string(ms)); }
    void read_key() override {
        ++keys_read;
        log_->events.push_back("R");
    }
    void print(std::string_view text) override {
        printed += text;
        log_->events.push_back("P");
    }
    void* allocate(std::size_t bytes) override {
        ++allocations;
        if (allocations == fail_allocation) return nullptr;
        ++live_buffers;
        log_->events.push_back("A");
        return ::operator new(bytes);
    }
    void release(void* buffer) override {
        --live_buffers;
        log_->events.push_back("F");
        ::operator delete(buffer);
    }
    int change_dir(const char* dir) override {
        log_->events.push_back(std::string("cd:") + dir);
        if (std::string(dir) == "..") return 0;
        for (const auto& d : dirs_present)
            if (d == dir) return 0;
        return -1;
    }
    int start_program(const char* name) override {
        log_->events.push_back(std::string("run:") + name);
        return -1;
    }
    [[noreturn]] void exit(int status) override { throw Exited{status}; }

private:
    Log* log_;
};

// Runs the test from a fresh directory; with_driver puts the driver file in it.
class InDirectory {
public:
    explicit InDirectory(bool with_driver) : old_(fs::current_path()) {
        char pattern[] = "/tmp/scenes_test_XXXXXX";
        dir_ = mkdtemp(pattern);
        if (with_driver) fs::copy_file(KEST_DRIVER_FILE, dir_ / kest::gfx::driver_file);
        fs::current_path(dir_);
    }
    ~InDirectory() {
        fs::current_path(old_);
        fs::remove_all(dir_);
    }
    const fs::path& path() const { return dir_; }

private:
    fs::path old_;
    fs::path dir_;
};

// Which rows of the screen are the same as rows of a reference screen shifted.
inline bool rows_equal(const kest::gfx::Screen& a, int row_a, const kest::gfx::Screen& b, int row_b) {
    for (int x = 0; x < kest::gfx::screen_width; ++x)
        if (a.at(x, row_a) != b.at(x, row_b)) return false;
    return true;
}

inline bool row_blank(const kest::gfx::Screen& s, int row) {
    for (int x = 0; x < kest::gfx::screen_width; ++x)
        if (s.at(x, row) != 0) return false;
    return true;
}

}  // namespace scene_test
