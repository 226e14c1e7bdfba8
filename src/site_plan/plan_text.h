// The bytes of a plan file as UTF-8 text, and a CSV cell as the plan reads it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ostrell {

struct DecodedPlanText
{
    std::string text; // UTF-8, without a byte-order mark
    bool fromGb18030 = false;
};

// Drops a UTF-8 byte-order mark; text that is not valid UTF-8 is decoded as
// GB18030. nullopt for a UTF-16 byte-order mark, which no spreadsheet user
// means as a CSV file.
std::optional<DecodedPlanText> DecodePlanText(std::string_view bytes);

// A CSV cell's value: blanks (space, tab) around it trimmed and the export's
// formula guard removed (a "'" the export put before a text starting with
// = + - or @, after any blanks, so that a spreadsheet does not run it).
std::string CsvCellValue(std::string_view raw);

// A MAC cell's value: the text exactly as the export wrote it, blanks kept,
// less one formula guard when it has one (the export guards every text that
// starts with one), so that it names the device whose MAC the export showed
// and no other.
std::string CsvMacValue(std::string_view raw);

} // namespace ostrell
