// UTF-16 text of the Windows API as the UTF-8 the rest of the program uses.
// Windows only (the build puts this folder on the include path there).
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

} // namespace ostrell::platform
