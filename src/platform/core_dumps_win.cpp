#include "platform/core_dumps.h"

#include <windows.h>

namespace ostrell::platform {

void DisableCoreDumps()
{
    // No crash dialog that offers to save or send a dump of the process;
    // Windows writes no core files of its own accord.
    SetErrorMode(GetErrorMode() | SEM_NOGPFAULTERRORBOX);
}

} // namespace ostrell::platform
