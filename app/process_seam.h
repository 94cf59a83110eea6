// The seam through which the windows start and end the program's process; tests bind it to a
// recorder.
#pragma once

#include <string>
#include <vector>

namespace pelvanox {

class ProcessControl {
public:
    virtual ~ProcessControl() = default;
    virtual std::string ownExecutable() = 0;
    // Starts a process with this argument vector, no shell. Throws when it cannot be started.
    virtual void start(const std::vector<std::string>& argv) = 0;
    // Ends this process at once with exit code 0; returns only when that did not happen.
    virtual void terminate() = 0;
};

}  // namespace pelvanox
