// A process that stages copies of the files it is given and then meets a signal, or ends without
// cleaning up, for the tests of what a staged copy leaves behind.
//   staged_file_child MODE SIGNAL TARGET...
// MODE: raise    raise SIGNAL while the copies exist
//       ignored  set SIGNAL to SIG_IGN first, raise it, then end without clean-up (exit 4)
//       handled  install an own handler for SIGNAL first, raise it, end without clean-up (exit 5)
//       abandon  end without clean-up, as a killed process would (exit 0)
// Each staged copy's path is printed on its own line before anything else happens.
#include "platform/staged_file.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <unistd.h>
#include <vector>

using namespace pelvanox;

namespace {
volatile std::sig_atomic_t g_handled = 0;
void ownHandler(int) { g_handled = 1; }
}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4) return 2;
    const std::string mode = argv[1];
    const int sig = std::atoi(argv[2]);
    if (mode == "ignored") std::signal(sig, SIG_IGN);
    if (mode == "handled") std::signal(sig, ownHandler);

    std::vector<std::unique_ptr<StagedReplacement>> staged;
    for (int i = 3; i < argc; ++i) {
        staged.push_back(std::make_unique<StagedReplacement>(argv[i]));
        std::printf("%s\n", staged.back()->path().c_str());
    }
    std::fflush(stdout);

    if (mode == "raise") {
        std::raise(sig);
        return 3;  // the signal should have ended the process
    }
    if (mode == "ignored") {
        std::raise(sig);
        ::_exit(4);
    }
    if (mode == "handled") {
        std::raise(sig);
        ::_exit(g_handled ? 5 : 6);
    }
    ::_exit(0);
}
