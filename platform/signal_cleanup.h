// Files that an interruption must not leave behind: while a path is registered, SIGINT, SIGTERM
// and SIGHUP unlink it and then end the process by the same signal with its default action, so
// the parent still sees the signal. A signal the program ignores or handles itself when the first
// path is registered is left to the program (left-overs are then found by removeStaleStagedFiles).
#pragma once

#include <string>

namespace pelvanox::signal_cleanup {

// Registers a path; returns its slot, or -1 when the fixed table is full (the file then stays
// for the next clean-up of left-overs). Installs the handlers on first use.
int add(const std::string& path);
// Forgets the slot (-1 does nothing).
void drop(int slot);

}  // namespace pelvanox::signal_cleanup
