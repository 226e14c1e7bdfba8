// Device texts on their way to a terminal. A device (or anyone answering in
// its place) chooses every byte of its texts; control characters among them
// could move the cursor, retitle the window or fill the clipboard. Nothing a
// device sent reaches standard output or standard error raw.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ostrell {

// C0 (U+0000..U+001F), DEL (U+007F) and C1 (U+0080..U+009F).
bool IsControlCodePoint(char32_t c);

// Decodes one code point of well-formed UTF-8 at `i` and advances past it.
char32_t NextCodePoint(std::string_view utf8, std::size_t& i);

// Well-formed UTF-8 (ill-formed parts as U+FFFD) with every control
// character shown as '?': for the table and CSV formats.
std::string ControlsAsQuestionMarks(std::string_view text);

// Well-formed UTF-8 with visible escapes for messages: control characters as
// \xHH (C0, DEL) or \u00HH (C1), a backslash as two.
std::string ControlsAsEscapes(std::string_view text);

// A raw 8-bit field of a device (MAC, address, ...) read through the local
// code page as the lists read it, escaped for a message; the second form
// also puts it in single quotes.
std::string EscapedDeviceText(std::string_view raw);
std::string QuotedDeviceText(std::string_view raw);

} // namespace ostrell
