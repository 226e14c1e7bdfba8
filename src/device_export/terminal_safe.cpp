/*
 * Makes text from devices fit to show on a terminal. Both loops sanitize the UTF-8 first, then
 * walk it by code point and copy harmless characters byte for byte. TableFieldText loses control
 * characters, while ControlsAsEscapes keeps them readable as escapes.
 */
#include "device_export/terminal_safe.h"

#include "discovery/device_text.h"
#include "discovery/readings.h"
#include "platform/utf8.h"

namespace ostrell {

std::string TableFieldText(std::string_view text)
{
    const std::string clean = platform::SanitizeUtf8(text);
    std::string out;
    out.reserve(clean.size());
    for (std::size_t i = 0; i < clean.size();) {
        const std::size_t start = i;
        const char32_t c = platform::NextCodePoint(clean, i);
        if (IsControlCodePoint(c)) {
            // Line feeds and tabs are replaced too, so a cell stays on one line.
            out.push_back('?');
        } else if (IsHiddenCharacter(c)) {
            out += VisibleEscape(c);
        } else {
            out.append(clean, start, i - start);
        }
    }
    return out;
}

std::string ControlsAsEscapes(std::string_view text)
{
    const std::string clean = platform::SanitizeUtf8(text);
    std::string out;
    out.reserve(clean.size());
    for (std::size_t i = 0; i < clean.size();) {
        const std::size_t start = i;
        const char32_t c = platform::NextCodePoint(clean, i);
        // Doubled so that a backslash in the text cannot be mistaken for the start of an escape
        // added here.
        if (c == U'\\') {
            out += "\\\\";
        } else if (IsControlCodePoint(c) || IsHiddenCharacter(c)) {
            out += VisibleEscape(c);
        } else {
            out.append(clean, start, i - start);
        }
    }
    return out;
}

std::string EscapedDeviceText(std::string_view raw)
{
    // LocalText has to come first, since the escaping works on UTF-8.
    return ControlsAsEscapes(LocalText(raw));
}

std::string QuotedDeviceText(std::string_view raw)
{
    return "'" + EscapedDeviceText(raw) + "'";
}

} // namespace ostrell
