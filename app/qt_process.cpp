/*
 * Binds each call of the process seam to one platform function, adding no logic between.
 */
#include "app/qt_process.h"

#include "platform/process.h"

namespace pelvanox {

std::string QtProcessControl::ownExecutable() { return ownExecutablePath(); }

void QtProcessControl::start(const std::vector<std::string>& argv) { startProcess(argv); }

void QtProcessControl::terminate() { terminateNow(); }

}  // namespace pelvanox
