// Device texts a hostile device may send, with the form each output shows
// them in. Every text has at most 19 bytes, so it fits a MAC text that a
// command can still name, as well as a name, model or address field.
#pragma once

#include <string>
#include <vector>

namespace ostrell::test {

struct HostileText
{
    const char* what;
    std::string text;    // UTF-8, as the device sent it
    std::string window;  // in the windows: cells, fields, tooltips, messages
    std::string message; // in ostrell-cli's messages
    std::string table;   // in ostrell-cli's table
    std::string csv;     // one CSV field
    std::string json;    // one JSON string
};

// "\xE2\x81\xA8" is U+2068 (FSI), "\xE2\x81\xA9" U+2069 (PDI), "\xE2\x80\xAE"
// U+202E (RLO).
inline const std::vector<HostileText>& HostileTexts()
{
    static const std::vector<HostileText> texts = {
        {"an image tag", "<img src=/dev/zero>", "<img src=/dev/zero>", "<img src=/dev/zero>",
         "<img src=/dev/zero>", "<img src=/dev/zero>", "\"<img src=/dev/zero>\""},
        {"bold markup and an entity", "<b>x</b>&amp;", "<b>x</b>&amp;", "<b>x</b>&amp;",
         "<b>x</b>&amp;", "<b>x</b>&amp;", "\"<b>x</b>&amp;\""},
        {"a right-to-left override",
         "Cam\xE2\x80\xAE"
         "elif.exe",
         "\xE2\x81\xA8"
         "Cam\\u202eelif.exe\xE2\x81\xA9",
         "Cam\\u202eelif.exe", "Cam\\u202eelif.exe", "Cam\\u202eelif.exe",
         "\"Cam\\u202eelif.exe\""},
        // A pop that would close the window's own isolate, then an override.
        {"an unbalanced isolate pop",
         "\xE2\x81\xA9\xE2\x80\xAE"
         "02:00",
         "\xE2\x81\xA8\\u2069\\u202e02:00\xE2\x81\xA9", "\\u2069\\u202e02:00",
         "\\u2069\\u202e02:00", "\\u2069\\u202e02:00", "\"\\u2069\\u202e02:00\""},
        {"the marks LRM, RLM and ALM",
         "a\xE2\x80\x8E"
         "b\xE2\x80\x8F"
         "c\xD8\x9C",
         "\xE2\x81\xA8"
         "a\\u200eb\\u200fc\\u061c\xE2\x81\xA9",
         "a\\u200eb\\u200fc\\u061c", "a\\u200eb\\u200fc\\u061c", "a\\u200eb\\u200fc\\u061c",
         "\"a\\u200eb\\u200fc\\u061c\""},
        // Hebrew letters: no control, but they reorder what follows them.
        {"right-to-left letters", "\xD7\x9E\xD7\xA6\xD7\x9C\xD7\x9E\xD7\x94 1",
         "\xE2\x81\xA8\xD7\x9E\xD7\xA6\xD7\x9C\xD7\x9E\xD7\x94 1\xE2\x81\xA9",
         "\xD7\x9E\xD7\xA6\xD7\x9C\xD7\x9E\xD7\x94 1", "\xD7\x9E\xD7\xA6\xD7\x9C\xD7\x9E\xD7\x94 1",
         "\xD7\x9E\xD7\xA6\xD7\x9C\xD7\x9E\xD7\x94 1",
         "\"\xD7\x9E\xD7\xA6\xD7\x9C\xD7\x9E\xD7\x94 1\""},
        {"terminal control characters",
         "a\x1b[2J\nb\xC2\x9B"
         "7\x7f",
         "a\\x1b[2J\\x0ab\\u009b7\\x7f", "a\\x1b[2J\\x0ab\\u009b7\\x7f", "a?[2J?b?7?", "a?[2J?b?7?",
         "\"a\\u001b[2J\\nb\\u009b7\\u007f\""},
        {"a spreadsheet formula", "=HYPERLINK(\"x\")", "=HYPERLINK(\"x\")", "=HYPERLINK(\"x\")",
         "=HYPERLINK(\"x\")", "\"'=HYPERLINK(\"\"x\"\")\"", "\"=HYPERLINK(\\\"x\\\")\""},
        {"a command after a space", " +cmd|' /C calc'!A0", " +cmd|' /C calc'!A0",
         " +cmd|' /C calc'!A0", " +cmd|' /C calc'!A0", "' +cmd|' /C calc'!A0",
         "\" +cmd|' /C calc'!A0\""},
        // Separators that end a line for JavaScript and some JSON Lines
        // readers, and characters that show as nothing.
        {"line and paragraph separators",
         "a\xE2\x80\xA8"
         "b\xE2\x80\xA9"
         "c",
         "a\\u2028b\\u2029c", "a\\u2028b\\u2029c", "a\\u2028b\\u2029c", "a\\u2028b\\u2029c",
         "\"a\\u2028b\\u2029c\""},
        {"a byte-order mark, a zero-width space and a soft hyphen",
         "\xEF\xBB\xBF"
         "a\xE2\x80\x8B"
         "b\xC2\xAD"
         "c",
         "\\ufeffa\\u200bb\\u00adc", "\\ufeffa\\u200bb\\u00adc", "\\ufeffa\\u200bb\\u00adc",
         "\\ufeffa\\u200bb\\u00adc", "\"\\ufeffa\\u200bb\\u00adc\""},
        // Already guarded as the export guards a formula: guarded once more.
        {"a text starting with the formula guard", "'-02:00:00:00:00:09", "'-02:00:00:00:00:09",
         "'-02:00:00:00:00:09", "'-02:00:00:00:00:09", "''-02:00:00:00:00:09",
         "\"'-02:00:00:00:00:09\""},
    };
    return texts;
}

} // namespace ostrell::test
