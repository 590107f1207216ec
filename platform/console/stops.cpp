#include "stops.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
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
// The holder has not taken the terminal since it was given back (a continue in the
// background left it): the next look at the terminal takes it.
std::atomic<bool> g_wanted{false};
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

sigset_t stop_signals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTSTP);
    sigaddset(&set, SIGCONT);
    return set;
}

sigset_t protocol_signals() {
    sigset_t set = stop_signals();
    for (int sig : ending) sigaddset(&set, sig);
    return set;
}

// Holds back the given signals for as long as it lives.
class Blocked {
public:
    explicit Blocked(const sigset_t& set) { sigprocmask(SIG_BLOCK, &set, &old_); }
    ~Blocked() { sigprocmask(SIG_SETMASK, &old_, nullptr); }
    Blocked(const Blocked&) = delete;
    Blocked& operator=(const Blocked&) = delete;

private:
    sigset_t old_;
};

// ---------------------------------------------------------------- in the handlers
// Only async-signal-safe calls from here to the end of the handlers.

bool ignored(int sig) {
    struct sigaction now {};
    sigaction(sig, nullptr, &now);
    return now.sa_handler == SIG_IGN;
}

void wake_up() {
    if (g_wake[1] >= 0) (void)!write(g_wake[1], "c", 1);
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

// Continued: in the foreground the holder takes its terminal again, and whatever it shows
// is to be drawn again. In the background nothing is taken; the program's next look at
// the terminal (redraw_due) waits for the foreground, outside any handler.
void take_again() {
    const Holder* holder = g_holder.load();
    if (!holder) return;
    if (g_last_progress.load() != 0) g_last_progress.store(now_ns());
    if (in_foreground()) {
        g_wanted.store(false);
        holder->take();
        g_redraw.store(true);
    } else {
        g_wanted.store(true);
    }
    wake_up();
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

// The holder hands the terminal back for good, and nobody holds it from now on. From the
// background there is nothing to hand back: it was given back when we were stopped.
void drop_holder() {
    const Holder* holder = g_holder.exchange(nullptr);
    g_wanted.store(false);
    if (holder && in_foreground()) holder->drop();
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
    // A closed pipe on stdout (the scenes' lines through `| head`) ends a program that
    // has no handler of its own for it, with the terminal of its keys handed back first.
    // The console's handler (a failed write, told) is left as it is.
    struct sigaction pipe_now {};
    sigaction(SIGPIPE, nullptr, &pipe_now);
    if (pipe_now.sa_handler == SIG_DFL) sigaction(SIGPIPE, &end, nullptr);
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

// The holder takes the terminal that a continue in the background left to it. Outside
// the handlers, with only the stops and continues held back: from the background the
// take stops the program for terminal output until `fg` continues it, and an ending
// signal (`kill %1`) ends it there.
void take_wanted() {
    if (!g_wanted.load()) return;
    Blocked held(stop_signals());
    const Holder* holder = g_holder.load();
    if (!holder || !g_wanted.load()) return;
    // With SIGTTOU ignored the take would not wait: it would set the terminal from under
    // the shell. Left for a continue in the foreground.
    if (!in_foreground() && ignored(SIGTTOU)) return;
    g_wanted.store(false);
    holder->take();
    g_redraw.store(true);
}

}  // namespace

bool in_foreground() {
    pid_t owner = tcgetpgrp(STDIN_FILENO);
    if (owner < 0) owner = tcgetpgrp(STDOUT_FILENO);
    return owner < 0 || owner == getpgrp();
}

void hold(const Holder& holder) {
    {
        Blocked held(protocol_signals());
        install();
        g_holder.store(&holder);
        g_wanted.store(true);
    }
    take_wanted();
    empty_wake_pipe();
    g_redraw.store(false);
}

void release() {
    Blocked held(protocol_signals());
    drop_holder();
}

// The pipe is emptied before the flag is read: a continue between the two leaves the
// flag set (and a byte in the pipe), so it is seen now or at the next wake-up.
bool redraw_due() {
    take_wanted();
    empty_wake_pipe();
    return g_redraw.exchange(false);
}

int wake_fd() { return g_wake[0]; }

std::chrono::nanoseconds stopped_total() { return std::chrono::nanoseconds(g_stopped_ns.load()); }
void note_progress() { g_last_progress.store(now_ns()); }
void forget_progress() { g_last_progress.store(0); }

}  // namespace kest::stops
