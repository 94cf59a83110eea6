/*
 * Counts file-layer calls in one process-wide counter and fires the armed fault when the count
 * reaches its number. Arming restarts the count.
 */
#include "platform/faults.h"

#include "platform/errors.h"

#include <cerrno>
#include <csignal>

namespace pelvanox::faults {

namespace {
long g_calls = 0;
long g_failAt = 0;
long g_raiseAt = 0;
int g_signal = 0;
bool g_recording = false;
std::vector<std::string> g_opens;
}  // namespace

void raiseAt(long n, int signal)
{
    g_calls = 0;
    g_failAt = 0;
    g_raiseAt = n;
    g_signal = signal;
}

void failCall(long n)
{
    // A signal armed earlier stays armed and counts from the new zero.
    g_calls = 0;
    g_failAt = n;
}

void reset()
{
    g_calls = 0;
    g_failAt = 0;
    g_raiseAt = 0;
    g_recording = false;
    g_opens.clear();
}

long callsSinceReset() { return g_calls; }

void tick()
{
    ++g_calls;
    if (g_raiseAt > 0 && g_calls == g_raiseAt) std::raise(g_signal);
    // Equality makes the fault fire once: after failCall(3) the third call throws and the fourth
    // goes through.
    if (g_failAt > 0 && g_calls == g_failAt) throw InOutError::fromErrno(EIO);
}

}  // namespace pelvanox::faults

namespace pelvanox::faults {

void recordOpens()
{
    g_recording = true;
    g_opens.clear();
}

const std::vector<std::string>& opensRecorded() { return g_opens; }

void tickOpen(const std::string& path)
{
    // Counts first, so an open that is made to fail is not recorded.
    tick();
    if (g_recording) g_opens.push_back(path);
}

}  // namespace pelvanox::faults
