/*
 * Starts Winsock through a function-local static, so later calls return the first call's result, a
 * failure included. Error codes become UTF-8 text with the number added, whether or not Winsock is
 * up.
 */
#include "platform/winsock_session.h"

#include <memory>
#include <windows.h>
#include <winsock2.h>

namespace ostrell::platform {

bool WinsockReady()
{
    // Thread-safe one-time start; no WSACleanup, the process end releases it
    // after every socket of every thread is gone.
    static const bool ready = [] {
        WSADATA data{};
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    return ready;
}

std::string WindowsErrorText(unsigned long code)
{
    wchar_t* raw = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&raw), 0, nullptr);
    // FormatMessageW allocates this buffer, so LocalFree must release it; on failure raw stays
    // null, which LocalFree accepts.
    const std::unique_ptr<wchar_t, decltype(&LocalFree)> text(raw, &LocalFree);
    std::string result;
    if (length > 0) {
        const int size = WideCharToMultiByte(CP_UTF8, 0, raw, static_cast<int>(length), nullptr, 0,
                                             nullptr, nullptr);
        result.resize(static_cast<std::size_t>(size));
        WideCharToMultiByte(CP_UTF8, 0, raw, static_cast<int>(length), result.data(), size, nullptr,
                            nullptr);
    }
    // System messages end in a period and a line break: on an English system code 5 becomes
    // "Access is denied (error 5)".
    while (!result.empty() && (result.back() == '\n' || result.back() == '\r' ||
                               result.back() == ' ' || result.back() == '.')) {
        result.pop_back();
    }
    const std::string number = "error " + std::to_string(code);
    return result.empty() ? number : result + " (" + number + ")";
}

} // namespace ostrell::platform
