#include "stops.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <ctime>

namespace kest::stops {

namespace {

constexpr int ending[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// Scenes note a step every 20 ms at the slowest: a silence much longer than that, ended
// by a continue, was a stop from outside.
constexpr std::int64_t longest_silence_ns = 100'000'000;

// What the handlers reach. Lock-free atomics and plain ints only.
static_assert(std::atomic<const Holder*>::is_always_lock_free);
static_assert(std::atomic<std::int64_t>::is_always_lock_free);
std::atomic<const Holder*> g_holder{nullptr};
std::atomic<bool> g_redraw{false};
int g_wake[2] = {-1, -1};
std::atomic<std::int64_t> g_stopped_ns{0};
std::atomic<std::int64_t> g_last_progress{0};  // 0: nothing to measure from
bool g_installed = false;
struct sigaction g_stop_action;
struct sigaction g_continue_action;

std::int64_t now_ns() {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

sigset_t protocol_signals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTSTP);
    sigaddset(&set, SIGCONT);
    for (int sig : ending) sigaddset(&set, sig);
    return set;
}

// ---------------------------------------------------------------- in the handlers
// Only async-signal-safe calls from here to the end of the handlers.

// Whether our process group has the terminal (true where there is no terminal at all).
bool in_foreground() {
    pid_t owner = tcgetpgrp(STDIN_FILENO);
    if (owner < 0) owner = tcgetpgrp(STDOUT_FILENO);
    return owner < 0 || owner == getpgrp();
}

bool ignored(int sig) {
    struct sigaction now {};
    sigaction(sig, nullptr, &now);
    return now.sa_handler == SIG_IGN;
}

// A continue held back while a handler runs is taken here, so that its own handler does
// not run for it afterwards: true when there was one, that is, when we were stopped.
bool take_pending_continue() {
    sigset_t pending;
    if (sigpending(&pending) != 0 || sigismember(&pending, SIGCONT) != 1) return false;
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGCONT, &ignore, nullptr);  // discards it
    sigaction(SIGCONT, &g_continue_action, nullptr);
    return true;
}

// The holder takes its terminal again, and whatever it shows is to be drawn again.
void take_again() {
    const Holder* holder = g_holder.load();
    if (!holder) return;
    // Continued in the background with SIGTTOU ignored, taking the terminal would take it
    // from under the shell: the continue that brings us to the foreground takes it.
    if (!in_foreground() && ignored(SIGTTOU)) return;
    const std::int64_t before = now_ns();
    holder->take();
    const std::int64_t after = now_ns();
    // From the background the take stopped us until we were brought to the foreground.
    if (take_pending_continue()) g_stopped_ns.fetch_add(after - before);
    if (g_last_progress.load() != 0) g_last_progress.store(after);
    g_redraw.store(true);
    if (g_wake[1] >= 0) (void)!write(g_wake[1], "c", 1);
}

// Ctrl-Z. Held back meanwhile: SIGTSTP itself, continues and the ending signals.
void on_stop(int) {
    const int saved_errno = errno;
    // The stop is made pending before the terminal is given back (it is held until it is
    // unblocked below): a continue that comes meanwhile cancels it, where a stop raised
    // after that continue would never be continued.
    struct sigaction stop_default {};
    stop_default.sa_handler = SIG_DFL;
    sigemptyset(&stop_default.sa_mask);
    sigaction(SIGTSTP, &stop_default, nullptr);
    raise(SIGTSTP);
    const Holder* holder = g_holder.load();
    if (holder && in_foreground()) holder->give();
    sigset_t tstp;
    sigemptyset(&tstp);
    sigaddset(&tstp, SIGTSTP);
    const std::int64_t began = now_ns();
    sigprocmask(SIG_UNBLOCK, &tstp, nullptr);
    // Running again: continued; or never stopped at all, where a continue came first or
    // the process group is orphaned (the kernel drops the stop and no continue comes).
    // Ctrl-Z is held back and caught again before anything is taken back, so a second
    // one either finds the terminal given back or waits for this handler to end.
    sigprocmask(SIG_BLOCK, &tstp, nullptr);
    sigaction(SIGTSTP, &g_stop_action, nullptr);
    if (take_pending_continue()) g_stopped_ns.fetch_add(now_ns() - began);
    take_again();
    errno = saved_errno;
}

// A continue that no Ctrl-Z of ours came before (that one takes its continue itself): a
// stop from outside, seen only as a silence, or no stop at all.
void on_continue(int) {
    const int saved_errno = errno;
    const std::int64_t since = g_last_progress.load();
    const std::int64_t now = now_ns();
    if (since > 0 && now - since > longest_silence_ns) g_stopped_ns.fetch_add(now - since);
    take_again();
    errno = saved_errno;
}

// The holder hands the terminal back for good, and nobody holds it from now on.
void drop_holder() {
    if (const Holder* holder = g_holder.exchange(nullptr)) holder->drop();
}

void on_ending(int sig) {
    const int saved_errno = errno;
    drop_holder();
    struct sigaction by_default {};
    by_default.sa_handler = SIG_DFL;
    sigemptyset(&by_default.sa_mask);
    sigaction(sig, &by_default, nullptr);
    errno = saved_errno;
    raise(sig);  // held back until this handler returns, and then it ends us
}

// ---------------------------------------------------------------- set-up

// A signal we were started to ignore stays ignored, and so it is for our children.
void catch_unless_ignored(int sig, const struct sigaction& action) {
    if (!ignored(sig)) sigaction(sig, &action, nullptr);
}

void install() {
    if (g_installed) return;
    g_installed = true;
    if (pipe2(g_wake, O_CLOEXEC | O_NONBLOCK) != 0) g_wake[0] = g_wake[1] = -1;
    struct sigaction end {};
    end.sa_handler = on_ending;
    end.sa_mask = protocol_signals();
    for (int sig : ending) catch_unless_ignored(sig, end);
    // The stop and continue handlers restart interrupted calls, so that output being
    // written goes on being written.
    g_stop_action = {};
    g_stop_action.sa_handler = on_stop;
    g_stop_action.sa_flags = SA_RESTART;
    g_stop_action.sa_mask = protocol_signals();
    catch_unless_ignored(SIGTSTP, g_stop_action);
    g_continue_action = g_stop_action;
    g_continue_action.sa_handler = on_continue;
    sigaction(SIGCONT, &g_continue_action, nullptr);
    std::atexit(release);
}

void empty_wake_pipe() {
    if (g_wake[0] < 0) return;
    char drain[64];
    while (read(g_wake[0], drain, sizeof drain) > 0) {
    }
}

}  // namespace

Held::Held() {
    const sigset_t set = protocol_signals();
    sigprocmask(SIG_BLOCK, &set, &old_);
}

Held::~Held() { sigprocmask(SIG_SETMASK, &old_, nullptr); }

void hold(const Holder& holder) {
    Held held;
    install();
    g_holder.store(&holder);
    (void)redraw_due();
}

void release() {
    Held held;
    drop_holder();
}

bool redraw_due() {
    const bool due = g_redraw.exchange(false);
    empty_wake_pipe();
    return due;
}

int wake_fd() { return g_wake[0]; }

std::chrono::nanoseconds stopped_total() { return std::chrono::nanoseconds(g_stopped_ns.load()); }
void note_progress() { g_last_progress.store(now_ns()); }
void forget_progress() { g_last_progress.store(0); }

}  // namespace kest::stops
