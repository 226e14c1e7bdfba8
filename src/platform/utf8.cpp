/*
 * Checks, repairs and decodes UTF-8. SequenceLength holds the strict rules, and IsValidUtf8 and
 * SanitizeUtf8 walk the text by the lengths it reports. Utf8SequenceLength and NextCodePoint trust
 * the lead byte and check nothing, so their results mean something only for well-formed text.
 */
#include "platform/utf8.h"

#include <cstdint>

namespace ostrell::platform {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Length of the well-formed sequence at `pos`, or 0 when it is ill-formed; in
// that case `badLength` tells how many bytes form the maximal ill-formed part.
std::size_t SequenceLength(std::string_view text, std::size_t pos, std::size_t& badLength)
{
    const auto byteAt = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::uint8_t lead = byteAt(pos);
    // At least 1 even for a bad lead byte, so that SanitizeUtf8 moves forward.
    badLength = 1;
    if (lead < 0x80) {
        return 1;
    }
    std::size_t need = 0;
    // Bounds for the second byte only. E0 and F0 raise the low bound to exclude overlong forms, ED
    // lowers the high one to exclude surrogates, and F4 to stay within U+10FFFF.
    std::uint8_t low = 0x80;
    std::uint8_t high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        need = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        need = 2;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        need = 3;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    for (std::size_t i = 1; i <= need; ++i) {
        if (pos + i >= text.size()) {
            return 0;
        }
        const std::uint8_t byte = byteAt(pos + i);
        const std::uint8_t min = i == 1 ? low : 0x80;
        const std::uint8_t max = i == 1 ? high : 0xBF;
        if (byte < min || byte > max) {
            return 0;
        }
        // In E2 82 41 the 82 fits and makes this 2, then 41 fails: the first two bytes become one
        // replacement and the 41 is read afresh.
        badLength = i + 1;
    }
    return need + 1;
}

} // namespace

bool IsValidUtf8(std::string_view text)
{
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t bad = 0;
        const std::size_t length = SequenceLength(text, pos, bad);
        if (length == 0) {
            return false;
        }
        pos += length;
    }
    return true;
}

std::string SanitizeUtf8(std::string_view text)
{
    std::string result;
    // Only a first guess: a single bad byte grows to three.
    result.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t bad = 0;
        const std::size_t length = SequenceLength(text, pos, bad);
        if (length == 0) {
            result += kReplacement;
            pos += bad;
        } else {
            result.append(text.substr(pos, length));
            pos += length;
        }
    }
    return result;
}

std::size_t Utf8SequenceLength(unsigned char lead)
{
    if (lead >= 0xF0) {
        return 4;
    }
    if (lead >= 0xE0) {
        return 3;
    }
    if (lead >= 0xC0) {
        return 2;
    }
    // Continuation bytes also end here, so a walk over them still advances.
    return 1;
}

char32_t NextCodePoint(std::string_view utf8, std::size_t& i)
{
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(utf8[at]); };
    const unsigned char lead = byte(i);
    const std::size_t length = Utf8SequenceLength(lead);
    // A lead byte of an n-byte sequence carries its low 7 - n bits.
    char32_t codePoint = length == 1 ? lead : lead & (0x7Fu >> length);
    // E2 82 AC starts as 2, becomes 0x82 and then 0x20AC. The size check stops at a sequence cut
    // off by the end of the text.
    for (std::size_t k = 1; k < length && i + k < utf8.size(); ++k) {
        codePoint = (codePoint << 6) | (byte(i + k) & 0x3F);
    }
    // Advances by the full length even for a cut-off sequence, so i can pass the end; loops must
    // test i < size.
    i += length;
    return codePoint;
}

} // namespace ostrell::platform
