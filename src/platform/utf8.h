// Strict UTF-8 checks (RFC 3629: no overlong forms, no surrogates, nothing
// above U+10FFFF). Pure code, kept beside the code-page layer that needs it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ostrell::platform {

bool IsValidUtf8(std::string_view text);

// The text with every ill-formed part replaced by U+FFFD, one replacement per
// maximal ill-formed subpart (the common practice of decoders).
std::string SanitizeUtf8(std::string_view text);

// How many bytes the sequence that starts with `lead` takes, by the lead
// byte alone (1 for an ASCII or a continuation byte).
std::size_t Utf8SequenceLength(unsigned char lead);

// Decodes the code point of well-formed UTF-8 at `i` and advances past it.
char32_t NextCodePoint(std::string_view utf8, std::size_t& i);

} // namespace ostrell::platform
