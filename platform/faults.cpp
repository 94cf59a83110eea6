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
    g_calls = 0;
    g_failAt = n;
}

void reset()
{
    g_calls = 0;
    g_failAt = 0;
    g_raiseAt = 0;
}

long callsSinceReset() { return g_calls; }

void tick()
{
    ++g_calls;
    if (g_raiseAt > 0 && g_calls == g_raiseAt) std::raise(g_signal);
    if (g_failAt > 0 && g_calls == g_failAt) throw InOutError::fromErrno(EIO);
}

}  // namespace pelvanox::faults
