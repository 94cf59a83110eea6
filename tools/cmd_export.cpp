// txdtool export and export-all.
#include "tools/commands.h"

namespace pelvanox::tool {

int cmdExport(const Args&) { throw UsageError("usage: txdtool export FILE ROW OUT [--alpha]"); }
int cmdExportAll(const Args&) { throw UsageError("usage: txdtool export-all FILE DIR [--alpha]"); }

}  // namespace pelvanox::tool
