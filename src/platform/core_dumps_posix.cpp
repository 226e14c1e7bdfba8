#include "platform/core_dumps.h"

#include <sys/prctl.h>
#include <sys/resource.h>

namespace ostrell::platform {

void DisableCoreDumps()
{
    // A zero limit stops core files; not dumpable also stops a core_pattern
    // pipe (systemd-coredump) and other users' debuggers.
    const rlimit none{0, 0};
    setrlimit(RLIMIT_CORE, &none);
    prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
}

} // namespace ostrell::platform
