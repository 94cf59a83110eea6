// What the about window needs of the desktop: the program's own path and the .txd association in
// the user's XDG folders. The window reaches the platform's association through this room only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pelvanox::desktop {

// The running program file.
std::string programPath();
// Whether standard error goes to a terminal, where a command may show its progress.
bool errorsGoToTerminal();
// Whether standard output goes to a terminal, where picture bytes have no place.
bool outputGoesToTerminal();

// Where the association's pieces live: $XDG_DATA_HOME and $XDG_CONFIG_HOME (or their defaults).
struct Places {
    std::string dataHome;
    std::string configHome;
};
Places placesFromEnvironment();

// The open command the association would store for `program`, and the one it stores now
// ("error" when there is none).
std::string openCommandFor(const std::string& program);
std::string storedOpenCommand(const Places& places);
// Writes every piece of the association for `program`, with the document icon's PNG bytes.
void associate(const Places& places, const std::string& program, const std::vector<uint8_t>& documentIconPng);
// Removes every piece of the association.
void dissociate(const Places& places);

}  // namespace pelvanox::desktop
