#include "device_export/terminal_safe.h"

#include "discovery/readings.h"
#include "platform/utf8.h"

namespace ostrell {
namespace {

constexpr char kHex[] = "0123456789abcdef";

} // namespace

bool IsControlCodePoint(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

char32_t NextCodePoint(std::string_view utf8, std::size_t& i)
{
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(utf8[at]); };
    const unsigned char lead = byte(i);
    std::size_t length = 1;
    char32_t codePoint = lead;
    if (lead >= 0xF0) {
        length = 4;
        codePoint = lead & 0x07;
    } else if (lead >= 0xE0) {
        length = 3;
        codePoint = lead & 0x0F;
    } else if (lead >= 0xC0) {
        length = 2;
        codePoint = lead & 0x1F;
    }
    for (std::size_t k = 1; k < length && i + k < utf8.size(); ++k) {
        codePoint = (codePoint << 6) | (byte(i + k) & 0x3F);
    }
    i += length;
    return codePoint;
}

std::string ControlsAsQuestionMarks(std::string_view text)
{
    const std::string clean = platform::SanitizeUtf8(text);
    std::string out;
    out.reserve(clean.size());
    for (std::size_t i = 0; i < clean.size();) {
        const std::size_t start = i;
        if (IsControlCodePoint(NextCodePoint(clean, i))) {
            out.push_back('?');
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
        const char32_t c = NextCodePoint(clean, i);
        if (c == U'\\') {
            out += "\\\\";
        } else if (IsControlCodePoint(c)) {
            out += c < 0x80 ? "\\x" : "\\u00";
            out.push_back(kHex[(c >> 4) & 0x0F]);
            out.push_back(kHex[c & 0x0F]);
        } else {
            out.append(clean, start, i - start);
        }
    }
    return out;
}

std::string EscapedDeviceText(std::string_view raw)
{
    return ControlsAsEscapes(LocalText(raw));
}

std::string QuotedDeviceText(std::string_view raw)
{
    return "'" + EscapedDeviceText(raw) + "'";
}

} // namespace ostrell
