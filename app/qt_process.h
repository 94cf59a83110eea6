// The process seam bound to the real process: the own executable, a start with an argument vector
// (no shell), and the immediate end with exit code 0.
#pragma once

#include "app/process_seam.h"

namespace pelvanox {

class QtProcessControl : public ProcessControl {
public:
    std::string ownExecutable() override;
    void start(const std::vector<std::string>& argv) override;
    void terminate() override;
};

}  // namespace pelvanox
