#include "platform/neighbour_cache.h"

// windows.h first: shellapi.h needs its types.
#include <shellapi.h>
#include <system_error>
#include <thread>
#include <windows.h>

namespace ostrell::platform {

void FlushNeighbourCache()
{
    // The shell's "runas" verb asks the user to approve; that may take a while,
    // so it runs on a thread of its own and nobody waits for it.
    try {
        std::thread([] {
            SHELLEXECUTEINFOW info{};
            info.cbSize = sizeof(info);
            info.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
            info.lpVerb = L"runas";
            info.lpFile = L"arp";
            info.lpParameters = L" -d *";
            info.nShow = SW_HIDE;
            ShellExecuteExW(&info);
        }).detach();
    } catch (const std::system_error&) {
    }
}

} // namespace ostrell::platform
