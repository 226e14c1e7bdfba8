// Device texts on their way to people. A device (or anyone answering in its
// place) chooses every character of its texts: control characters could
// drive a terminal or break a line, and the invisible direction controls
// could make a row read as something else ("Cam\u202Eelif.exe" shows as
// "Camexe.file"). This is the one list of such code points and the window's
// form of a device text; device_export/terminal_safe.h has the terminal's.
#pragma once

#include <string>
#include <string_view>

namespace ostrell {

// C0 (U+0000..U+001F), DEL (U+007F) and C1 (U+0080..U+009F).
bool IsControlCodePoint(char32_t c);

// The invisible controls of the bidirectional algorithm: embeddings and
// overrides (U+202A..U+202E), isolates (U+2066..U+2069), the left-to-right,
// right-to-left and Arabic letter marks (U+200E, U+200F, U+061C).
bool IsDirectionControl(char32_t c);

// Characters that show as nothing or end a line for some readers, though
// they are no control: the line and paragraph separators (U+2028, U+2029;
// JavaScript and some JSON Lines readers split records on them, a window cuts
// a cell there), the byte-order mark U+FEFF, the zero-width space U+200B and
// the soft hyphen U+00AD.
bool IsInvisibleFormatCharacter(char32_t c);

// A direction control or an invisible format character: escaped visibly
// wherever a device text goes (the table, CSV, JSON, messages, windows).
bool IsHiddenCharacter(char32_t c);

// A visible escape of a control character or hidden character: \xHH below
// U+0080 (C0, DEL), \uHHHH above (C1 as \u0085, U+202E as \u202e).
std::string VisibleEscape(char32_t c);

// The JSON escape of a code point of the Basic Multilingual Plane: \uHHHH.
std::string UnicodeEscape(char32_t c);

// Printable ASCII only: a text the windows show as it is.
bool IsPlainDeviceText(std::string_view utf8);

// A device text (UTF-8) as the windows show it, in a cell, a field, a
// tooltip or inside a sentence: ill-formed parts as U+FFFD, control
// characters and hidden characters as their visible escapes, and, when it
// held a direction control or holds a right-to-left letter, wrapped in
// FSI ... PDI (U+2068 ... U+2069) so nothing in it reorders the words around
// it. Any other text comes back as it is.
std::string IsolatedDeviceText(std::string_view utf8);

} // namespace ostrell
