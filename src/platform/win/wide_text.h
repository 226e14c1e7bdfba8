// UTF-16 text of the Windows API as the UTF-8 the rest of the program uses,
// and back.
// Windows only: the platform's own files find it on their include path, the
// host checks by its folder (platform/win/).
#pragma once

#include <string>
#include <windows.h>

namespace ostrell::platform {

inline std::string Utf8FromWide(const wchar_t* text)
{
    if (text == nullptr || *text == L'\0') {
        return {};
    }
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1) {
        return {};
    }
    std::string result(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, result.data(), size, nullptr, nullptr);
    result.pop_back(); // the terminating NUL
    return result;
}

inline std::wstring WideFromUtf8(const std::string& utf8)
{
    const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0);
    if (size <= 0) {
        return {};
    }
    std::wstring result(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, result.data(), size);
    result.pop_back(); // the terminating NUL
    return result;
}

} // namespace ostrell::platform
