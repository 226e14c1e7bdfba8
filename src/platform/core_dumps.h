// Keeping the process's memory, which may hold passwords, out of crash dumps.
#pragma once

namespace ostrell::platform {

// Switches core dumps off for this process (as password managers do), so a
// crash does not write credentials to disk. Best effort: nothing to report.
void DisableCoreDumps();

} // namespace ostrell::platform
