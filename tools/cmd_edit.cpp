// txdtool commands that change a dictionary.
#include "tools/commands.h"

namespace pelvanox::tool {

int cmdImport(const Args&) { throw UsageError("usage: txdtool import FILE ROW IN [--alpha] [--flip]"); }
int cmdAlphaUsed(const Args&) { throw UsageError("usage: txdtool alpha-used FILE ROW on|off"); }
int cmdRename(const Args&) { throw UsageError("usage: txdtool rename FILE ROW NAME"); }
int cmdRenameAlpha(const Args&) { throw UsageError("usage: txdtool rename-alpha FILE ROW NAME"); }
int cmdDelete(const Args&) { throw UsageError("usage: txdtool delete FILE ROW"); }
int cmdDuplicate(const Args&) { throw UsageError("usage: txdtool duplicate FILE ROW"); }
int cmdNewImage(const Args&) { throw UsageError("usage: txdtool new-image FILE"); }
int cmdNew(const Args&) { throw UsageError("usage: txdtool new FILE"); }
int cmdHeader(const Args&) { throw UsageError("usage: txdtool header FILE ROW [FIELD=TEXT ...]"); }

}  // namespace pelvanox::tool
