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

// Columns of a terminal taken by a UTF-8 text: East Asian wide characters
// count two.
std::size_t DisplayWidth(std::string_view utf8);

// Each function returns the whole output, ending with a line end.
std::string FormatJson(std::span<const DeviceRecord> devices);
// Control characters that a device may have put into a text (tab included)
// are shown as '?' in CSV and the table, so they cannot drive the terminal.
std::string FormatCsv(std::span<const DeviceRecord> devices);
std::string FormatTable(std::span<const DeviceRecord> devices);

std::string FormatDevices(OutputFormat format, std::span<const DeviceRecord> devices);

} // namespace ostrell
