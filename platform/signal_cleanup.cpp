#include "platform/signal_cleanup.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <mutex>
#include <unistd.h>

namespace pelvanox::signal_cleanup {

namespace {

// The handler may only read what is already in place, so the table is a fixed array of
// buffers; a slot's state says when its buffer is complete.
constexpr int kSlots = 32;
enum State : int { Free, Filling, Live };

struct Slot {
    std::atomic<int> state{Free};
    char path[PATH_MAX];
};

Slot g_slots[kSlots];

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
static_assert(std::atomic<int>::is_always_lock_free, "the handler reads the states");

void onSignal(int sig)
{
    const int saved = errno;
    for (Slot& slot : g_slots)
        if (slot.state.load() == Live) ::unlink(slot.path);
    // Blocked while this handler runs, the signal raised again ends the process on return.
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(sig, &fallback, nullptr);
    ::raise(sig);
    errno = saved;
}

void installHandlers()
{
    // Only a signal left to its default action gets the handler: one the program ignores or
    // handles itself means what the program says.
    for (int sig : kSignals) {
        struct sigaction previous {};
        if (::sigaction(sig, nullptr, &previous) != 0) continue;
        if ((previous.sa_flags & SA_SIGINFO) || previous.sa_handler != SIG_DFL) continue;
        struct sigaction mine {};
        mine.sa_handler = onSignal;
        mine.sa_flags = SA_RESTART;
        sigemptyset(&mine.sa_mask);
        for (int other : kSignals) sigaddset(&mine.sa_mask, other);
        ::sigaction(sig, &mine, nullptr);
    }
}

}  // namespace

int add(const std::string& path)
{
    static std::once_flag installed;
    std::call_once(installed, installHandlers);
    if (path.size() >= PATH_MAX) return -1;
    for (int i = 0; i < kSlots; ++i) {
        int expected = Free;
        if (!g_slots[i].state.compare_exchange_strong(expected, Filling)) continue;
        std::memcpy(g_slots[i].path, path.c_str(), path.size() + 1);
        g_slots[i].state.store(Live);
        return i;
    }
    return -1;
}

void drop(int slot)
{
    if (slot >= 0 && slot < kSlots) g_slots[slot].state.store(Free);
}

}  // namespace pelvanox::signal_cleanup
