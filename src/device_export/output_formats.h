// The three output formats of 'search': JSON and CSV for scripts, an aligned
// table for people.
#pragma once

#include "device_export/device_record.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ostrell {

enum class OutputFormat
{
    Table,
    Json,
    Csv
};

// The names of the CSV columns and JSON keys, in output order
// (device_export/column_names.h).
std::vector<std::string_view> OutputColumnNames();

// nullopt for a word that names no format.
std::optional<OutputFormat> ParseOutputFormat(std::string_view word);

// The format a file name's extension names: ".json" or ".csv" in any case;
// nullopt for any other name.
std::optional<OutputFormat> ExportFormatOf(std::string_view fileName);

// A JSON string literal, quotes included: quotes, backslashes and control
// characters (C0, DEL and C1) escaped, ill-formed UTF-8 replaced by U+FFFD.
// The value decodes to the device's exact text.
std::string JsonString(std::string_view utf8);

// One CSV field, quoted (quotes doubled) when it holds a comma, a quote or a
// line break (RFC 4180).
std::string CsvField(std::string_view text);

// What makes a spreadsheet run a field as a formula when it starts with it
// (after any spaces): "=HYPERLINK(...)", "+cmd|...", "-2+3", "@SUM(...)".
inline constexpr std::string_view kCsvFormulaStarts = "=+-@";

// What the export puts in front of such a text.
inline constexpr char kCsvFormulaGuard = '\'';

// The text with kCsvFormulaGuard in front when it starts with one of
// kCsvFormulaStarts after any spaces, so that a spreadsheet shows it as text
// instead of running it, or already starts with the guard, so that two texts
// never give one field: CsvFormulaUnguarded gives every text back.
std::string CsvFormulaGuarded(std::string_view shown);
// The field without one leading kCsvFormulaGuard, if it has one.
std::string_view CsvFormulaUnguarded(std::string_view field);

// A text field of a device in CSV: shown as in the table (TableFieldText),
// guarded as CsvFormulaGuarded, then quoted as CsvField. Numbers and booleans
// are never passed through it.
std::string CsvTextField(std::string_view text);

// Columns of a terminal taken by a UTF-8 text: East Asian wide characters
// count two.
std::size_t DisplayWidth(std::string_view utf8);

// The widest a column of an aligned table pads to: a wider cell is written
// whole and shifts only the rest of its own line, so that one huge text does
// not widen every line of the table.
inline constexpr std::size_t kMaxColumnWidth = 256;

// Rows of cells as an aligned table for people: each column padded to its
// widest cell (at most kMaxColumnWidth) and two spaces, no blanks at a line's
// end, every line ending with a line end. The cells are shown as they are.
std::string AlignedTable(std::span<const std::vector<std::string>> rows);

// Each function returns the whole output, ending with a line end. JSON
// keeps every text exact (escaped where JSON or a terminal needs it).
std::string FormatJson(std::span<const DeviceRecord> devices);
// Control characters that a device may have put into a text (tab included)
// are shown as '?' in CSV and the table, so they cannot drive the terminal;
// hidden characters (device_text.h) as \uHHHH escapes. CSV guards text fields against
// formulas (CsvTextField).
std::string FormatCsv(std::span<const DeviceRecord> devices);
std::string FormatTable(std::span<const DeviceRecord> devices);

// One field of a device as the JSON output gives it: its key, and its value
// as text (booleans "true"/"false", numbers in decimal), which is a JSON
// string only when isText.
struct RecordField
{
    std::string_view key;
    std::string text;
    bool isText = false;

    friend bool operator==(const RecordField&, const RecordField&) = default;
};

// Every field of a device, in the order of the JSON keys.
std::vector<RecordField> RecordFields(const DeviceRecord& device);

// The field's JSON value: the text as a JSON string, or as it stands.
std::string JsonFieldValue(const RecordField& field);

// One device as one line of JSON with the keys and values of FormatJson,
// ending with a line end ("JSON lines"). `leading` goes first inside the
// object (a key and value with a comma after them, or nothing).
std::string FormatJsonLine(const DeviceRecord& device, std::string_view leading = {});

std::string FormatDevices(OutputFormat format, std::span<const DeviceRecord> devices);

// A text column before all the others, such as the site each device is at:
// its key (the table's header is the key in capitals) and one value per
// device.
struct LeadingColumn
{
    std::string_view key;
    std::span<const std::string> values;
};

std::string FormatDevices(OutputFormat format, std::span<const DeviceRecord> devices,
                          const LeadingColumn& leading);

inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// The window's export file: FormatDevices, CSV with kUtf8ByteOrderMark in
// front so that a spreadsheet reads it as UTF-8 whatever the system's code
// page (ostrell-cli's CSV has none: scripts read it).
// `leading`, when given, goes first (the sites' rows name their site).
std::string FormatExportFile(OutputFormat format, std::span<const DeviceRecord> devices,
                             const LeadingColumn* leading = nullptr);

} // namespace ostrell
