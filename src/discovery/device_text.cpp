#include "discovery/device_text.h"

#include "platform/utf8.h"

#include <algorithm>

namespace ostrell {
namespace {

constexpr char kHex[] = "0123456789abcdef";
constexpr std::string_view kFirstStrongIsolate = "\xE2\x81\xA8";    // U+2068
constexpr std::string_view kPopDirectionalIsolate = "\xE2\x81\xA9"; // U+2069

// Letters of the right-to-left scripts (Hebrew, Arabic, Syriac, Thaana, N'Ko,
// ... and their presentation forms). A few neutral marks inside these blocks
// count too; isolating such a text changes nothing that shows.
bool IsRightToLeft(char32_t c)
{
    return (c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) ||
           (c >= 0xFE70 && c <= 0xFEFF) || (c >= 0x10800 && c <= 0x10FFF) ||
           (c >= 0x1E800 && c <= 0x1EFFF);
}

std::string HexDigits(char32_t c, int digits)
{
    std::string out;
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) {
        out.push_back(kHex[(c >> shift) & 0x0F]);
    }
    return out;
}

} // namespace

bool IsControlCodePoint(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

bool IsDirectionControl(char32_t c)
{
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0x200E ||
           c == 0x200F || c == 0x061C;
}

bool IsInvisibleFormatCharacter(char32_t c)
{
    return c == 0x2028 || c == 0x2029 || c == 0xFEFF || c == 0x200B || c == 0x00AD;
}

bool IsHiddenCharacter(char32_t c)
{
    return IsDirectionControl(c) || IsInvisibleFormatCharacter(c);
}

std::string VisibleEscape(char32_t c)
{
    return c < 0x80 ? "\\x" + HexDigits(c, 2) : UnicodeEscape(c);
}

std::string UnicodeEscape(char32_t c)
{
    return "\\u" + HexDigits(c, 4);
}

bool IsPlainDeviceText(std::string_view utf8)
{
    return std::all_of(utf8.begin(), utf8.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
}

std::string IsolatedDeviceText(std::string_view utf8)
{
    // Most texts (addresses, MACs, numbers) are printable ASCII: nothing to
    // change, and the list asks for every cell it paints.
    if (IsPlainDeviceText(utf8)) {
        return std::string(utf8);
    }
    const std::string clean = platform::SanitizeUtf8(utf8);
    std::string shown;
    shown.reserve(clean.size());
    bool isolate = false;
    for (std::size_t i = 0; i < clean.size();) {
        const std::size_t start = i;
        const char32_t c = platform::NextCodePoint(clean, i);
        if (IsControlCodePoint(c) || IsHiddenCharacter(c)) {
            shown += VisibleEscape(c);
            isolate = isolate || IsDirectionControl(c);
        } else {
            shown.append(clean, start, i - start);
            isolate = isolate || IsRightToLeft(c);
        }
    }
    if (!isolate) {
        return shown;
    }
    return std::string(kFirstStrongIsolate) + shown + std::string(kPopDirectionalIsolate);
}

} // namespace ostrell
