// The program's own process: its program file, the programs it runs, its terminal.
#pragma once

#include <string>
#include <vector>

namespace pelvanox {

// The path of the running program file, as the system reports it.
std::string ownExecutablePath();
// The program path that the system's link to a running program file names. When the file was
// replaced while the program ran (an update), the link reads "PATH (deleted)": PATH then names
// the new program file.
std::string programPathFromLink(const std::string& link);
// Starts argv[0] with the argument vector as given (no shell, no command line to split, so no
// character of an argument can change what runs) and waits for it to end. Returns its exit
// status, or 128 plus the number of the signal that ended it; one that cannot be started throws.
int runProcess(const std::vector<std::string>& argv);
// Whether standard error goes to a terminal, where a progress line can be redrawn.
bool standardErrorIsTerminal();
// Whether standard output is a terminal.
bool standardOutputIsTerminal();

}  // namespace pelvanox
