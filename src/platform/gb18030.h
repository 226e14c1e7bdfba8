// GB18030's byte structure, and its four-byte forms of the characters above
// U+FFFF, which follow one formula instead of tables. For systems whose own
// tables stop at GBK (Wine has no code page 54936): with these, GBK's tables
// and the formula read and write every GB18030 text but the four-byte forms
// of characters below U+10000, which only the full tables know.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace ostrell::platform {

// The length of the sequence at `pos` by its structure alone: 1 for a byte
// below 0x80; 2 for a lead 0x81-0xFE and a trail 0x40-0x7E or 0x80-0xFE; 4
// for lead, 0x30-0x39, 0x81-0xFE, 0x30-0x39; 0 when none starts there.
std::size_t Gb18030SequenceLength(std::string_view text, std::size_t pos);

// The character of a four-byte sequence from 0x90308130 (U+10000) to
// 0xE3329A35 (U+10FFFF); nullopt for any other.
std::optional<char32_t> Gb18030SupplementaryCharacter(std::string_view four);

// The four bytes of a character from U+10000 to U+10FFFF.
std::string Gb18030SupplementaryBytes(char32_t c);

} // namespace ostrell::platform
