// Device texts on their way to a terminal. A device (or anyone answering in
// its place) chooses every byte of its texts; control characters among them
// could move the cursor, retitle the window or fill the clipboard, and
// direction controls could make a text read as another. Nothing a device
// sent reaches standard output or standard error raw. (The list of these
// code points: discovery/device_text.h.)
#pragma once

#include <string>
#include <string_view>

namespace ostrell {

// Well-formed UTF-8 (ill-formed parts as U+FFFD) with every control
// character shown as '?' and every hidden character (direction controls,
// invisible format characters) as its escape (\u202e): for the table and CSV
// formats.
std::string TableFieldText(std::string_view text);

// Well-formed UTF-8 with visible escapes for messages: control characters as
// \xHH (C0, DEL) or \u00HH (C1), hidden characters as \uHHHH, a backslash
// as two.
std::string ControlsAsEscapes(std::string_view text);

// A raw 8-bit field of a device (MAC, address, ...) read through the local
// code page as the lists read it, escaped for a message; the second form
// also puts it in single quotes.
std::string EscapedDeviceText(std::string_view raw);
std::string QuotedDeviceText(std::string_view raw);

} // namespace ostrell
