#include "platform/neighbour_cache.h"

#include <system_error>
#include <thread>

// windows.h first: shellapi.h needs its types.
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

namespace ostrell::platform {

namespace {

bool ProcessIsElevated()
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
        return false;
    }
    TOKEN_ELEVATION elevation{};
    DWORD size = 0;
    const bool elevated =
        GetTokenInformation(token, TokenElevation, &elevation, sizeof elevation, &size) &&
        elevation.TokenIsElevated != 0;
    CloseHandle(token);
    return elevated;
}

} // namespace

void FlushNeighbourCache(const std::string& /*localAddress*/)
{
    // Only an elevated process flushes: asking for approval at every search
    // would be a prompt each time. arp knows no per-interface flush by
    // address here, so the whole cache goes.
    FlushTurn turn;
    if (DecideNeighbourFlush(ProcessIsElevated(), turn.InFlight(), true) != FlushAction::Run ||
        !turn.TryBegin()) {
        return;
    }
    try {
        std::thread([] {
            SHELLEXECUTEINFOW info{};
            info.cbSize = sizeof(info);
            info.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI | SEE_MASK_NOCLOSEPROCESS;
            info.lpVerb = L"open";
            info.lpFile = L"arp";
            info.lpParameters = L" -d *";
            info.nShow = SW_HIDE;
            if (ShellExecuteExW(&info) && info.hProcess != nullptr) {
                WaitForSingleObject(info.hProcess, INFINITE);
                CloseHandle(info.hProcess);
            }
            FlushTurn().End();
        }).detach();
    } catch (const std::system_error&) {
        turn.End();
    }
}

} // namespace ostrell::platform
