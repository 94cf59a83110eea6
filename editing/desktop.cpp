/*
 * Forwards the desktop calls to the platform's process and association code, converting between
 * Places and association::Locations so that callers need not know the platform's type.
 */
#include "editing/desktop.h"

#include "platform/association.h"
#include "platform/process.h"

namespace pelvanox::desktop {

namespace {

association::Locations locations(const Places& places) { return {places.dataHome, places.configHome}; }

}  // namespace

std::string programPath() { return ownExecutablePath(); }

bool errorsGoToTerminal() { return standardErrorIsTerminal(); }

bool outputGoesToTerminal() { return standardOutputIsTerminal(); }

Places placesFromEnvironment()
{
    const association::Locations where = association::Locations::fromEnvironment();
    // Filled by position, and both members are strings, so a swapped order would still compile.
    return {where.dataHome, where.configHome};
}

std::string openCommandFor(const std::string& program) { return association::openCommand(program); }

std::string storedOpenCommand(const Places& places) { return association::readOpenCommand(locations(places)); }

// Works on the folders passed in rather than reading the environment, so the caller decides where
// the pieces go.
void associate(const Places& places, const std::string& program, const std::vector<uint8_t>& documentIconPng)
{
    association::write(locations(places), program, documentIconPng);
}

void dissociate(const Places& places) { association::remove(locations(places)); }

}  // namespace pelvanox::desktop
