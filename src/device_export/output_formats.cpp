#include "device_export/output_formats.h"

#include "device_export/column_names.h"
#include "device_export/terminal_safe.h"
#include "discovery/device_text.h"
#include "platform/utf8.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ostrell {
namespace {

// Only Text is quoted in JSON and guarded in CSV. Boolean and Number texts are made here and are
// already valid in both formats.
enum class ValueKind
{
    Text,
    Boolean,
    Number
};

struct FieldValue
{
    ValueKind kind;
    std::string text; // booleans as "true"/"false", numbers in decimal
};

FieldValue Text(const std::string& text)
{
    return {ValueKind::Text, text};
}

FieldValue Boolean(bool value)
{
    return {ValueKind::Boolean, value ? "true" : "false"};
}

FieldValue Number(std::uint16_t value)
{
    return {ValueKind::Number, std::to_string(value)};
}

bool HasMark(const DeviceRecord& device, MarkKind kind)
{
    return std::any_of(device.marks.begin(), device.marks.end(),
                       [kind](const DeviceMark& mark) { return mark.kind == kind; });
}

// The constructor is constexpr so that the whole column table can be a compile-time constant, and
// its default argument lets ordinary columns leave out the flag.
struct OutputColumn
{
    constexpr OutputColumn(std::string_view columnKey,
                           FieldValue (*columnValue)(const DeviceRecord&),
                           bool onlyForScripts = false)
        : key(columnKey), value(columnValue), scriptsOnly(onlyForScripts)
    {}

    std::string_view key;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    FieldValue (*value)(const DeviceRecord&);
    // The table shows the marks in words in a last column instead.
    bool scriptsOnly;
};

// The one list of fields, in output order, shared by the three formats.
// Fields are only ever appended, so that scripts reading CSV by position keep
// working.
constexpr std::array<OutputColumn, 19> kOutputColumns = {{
    {column_name::kName, [](const DeviceRecord& d) { return Text(d.name); }},
    {column_name::kModel, [](const DeviceRecord& d) { return Text(d.model); }},
    {column_name::kSerial, [](const DeviceRecord& d) { return Text(d.serial); }},
    {column_name::kFirmware, [](const DeviceRecord& d) { return Text(d.firmware); }},
    {column_name::kDhcp, [](const DeviceRecord& d) { return Boolean(d.dhcp); }},
    {column_name::kIp, [](const DeviceRecord& d) { return Text(d.ip); }},
    {column_name::kMask, [](const DeviceRecord& d) { return Text(d.mask); }},
    {column_name::kGateway, [](const DeviceRecord& d) { return Text(d.gateway); }},
    {column_name::kDns1, [](const DeviceRecord& d) { return Text(d.dns1); }},
    {column_name::kDns2, [](const DeviceRecord& d) { return Text(d.dns2); }},
    {column_name::kMac, [](const DeviceRecord& d) { return Text(d.mac); }},
    {column_name::kWebPort, [](const DeviceRecord& d) { return Number(d.webPort); }},
    {column_name::kDataPort, [](const DeviceRecord& d) { return Number(d.dataPort); }},
    {column_name::kReleaseDate, [](const DeviceRecord& d) { return Text(d.releaseDate); }},
    {column_name::kActivated, [](const DeviceRecord& d) { return Boolean(d.activated); }},
    {column_name::kInterface, [](const DeviceRecord& d) { return Text(d.interfaceAddress); }},
    {column_name::kSameSubnet,
     [](const DeviceRecord& d) { return Boolean(!HasMark(d, MarkKind::WrongSubnet)); }, true},
    {column_name::kIpConflict,
     [](const DeviceRecord& d) { return Boolean(HasMark(d, MarkKind::AddressConflict)); }, true},
    {column_name::kMacConflict,
     [](const DeviceRecord& d) { return Boolean(HasMark(d, MarkKind::MacConflict)); }, true},
}};

// The table's last column: every mark of the device in words.
constexpr std::string_view kMarksHeader = "MARKS";
// Only a directed search's records carry it; the other outputs stay as they were.
constexpr std::string_view kReachedThroughKey = "reached_through";

// One such record is enough to give the whole CSV or table the extra column; records without a
// range then have an empty cell in it.
bool AnyReachedThrough(std::span<const DeviceRecord> devices)
{
    return std::ranges::any_of(devices,
                               [](const DeviceRecord& d) { return !d.reachedThrough.empty(); });
}

// Two marks are joined as "first; second", and a device without marks gives an empty cell. The
// joined words are filtered as a whole because MarkWords copies the mark's arguments in unchanged.
std::string MarksCell(const DeviceRecord& device)
{
    std::string words;
    for (const DeviceMark& mark : device.marks) {
        words += words.empty() ? "" : "; ";
        words += MarkWords(mark);
    }
    return TableFieldText(words);
}

// Both ends of each range are included. A character outside them counts as one column in
// DisplayWidth.
bool IsWide(char32_t c)
{
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) ||
           (c >= 0x3041 && c <= 0x33FF) || (c >= 0x3400 && c <= 0x4DBF) ||
           (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF) ||
           (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1F64F) ||
           (c >= 0x20000 && c <= 0x3FFFD);
}

// The two special columns are recognised by key, so their value functions serve only the script
// formats.
std::string TableCell(const OutputColumn& column, const DeviceRecord& device)
{
    // Words for people instead of the true/false of the script formats.
    if (column.key == column_name::kDhcp) {
        return device.dhcp ? "on" : "off";
    }
    if (column.key == column_name::kActivated) {
        return device.activated ? "yes" : "no";
    }
    return TableFieldText(column.value(device).text);
}

} // namespace

// The views point at string constants, so they stay valid after the vector is gone.
std::vector<std::string_view> OutputColumnNames()
{
    std::vector<std::string_view> names;
    for (const OutputColumn& column : kOutputColumns) {
        names.push_back(column.key);
    }
    return names;
}

// The match is exact and case-sensitive: "JSON" gives nullopt here, and ExportFormatOf lowers the
// case before it calls.
std::optional<OutputFormat> ParseOutputFormat(std::string_view word)
{
    if (word == "table") {
        return OutputFormat::Table;
    }
    if (word == "json") {
        return OutputFormat::Json;
    }
    if (word == "csv") {
        return OutputFormat::Csv;
    }
    return std::nullopt;
}

std::optional<OutputFormat> ExportFormatOf(std::string_view fileName)
{
    // The last dot counts, so "list.csv.json" is JSON. A name ending in a dot has an empty
    // extension and gives nullopt.
    const std::size_t dot = fileName.rfind('.');
    if (dot == std::string_view::npos) {
        return std::nullopt;
    }
    std::string extension(fileName.substr(dot + 1));
    for (char& c : extension) {
        // Only ASCII letters are lowered, whatever the locale.
        c = static_cast<char>('A' <= c && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    // ParseOutputFormat would also accept "table", so the two file formats are checked first and
    // "list.table" gives nullopt.
    return extension == "json" || extension == "csv" ? ParseOutputFormat(extension) : std::nullopt;
}

// Works on the sanitized copy, character by character: NextCodePoint moves `i` past the character,
// so the bytes from `start` to `i` are that character and can be copied unchanged when it needs no
// escape.
std::string JsonString(std::string_view utf8)
{
    const std::string clean = platform::SanitizeUtf8(utf8);
    std::string out = "\"";
    for (std::size_t i = 0; i < clean.size();) {
        const std::size_t start = i;
        const char32_t c = platform::NextCodePoint(clean, i);
        switch (c) {
        case U'"':
            out += "\\\"";
            break;
        case U'\\':
            out += "\\\\";
            break;
        case U'\b':
            out += "\\b";
            break;
        case U'\f':
            out += "\\f";
            break;
        case U'\n':
            out += "\\n";
            break;
        case U'\r':
            out += "\\r";
            break;
        case U'\t':
            out += "\\t";
            break;
        default:
            // JSON needs only C0 escaped; DEL, C1 and the hidden characters
            // are escaped as well so that a terminal or viewer showing the
            // document is not driven by them, nor a reader splitting lines
            // at U+2028 cut a record.
            if (IsControlCodePoint(c) || IsHiddenCharacter(c)) {
                out += UnicodeEscape(c);
            } else {
                out.append(clean, start, i - start);
            }
        }
    }
    out.push_back('"');
    return out;
}

std::string CsvField(std::string_view text)
{
    // A field without these characters goes out bare. Otherwise a"b becomes "a""b", with the outer
    // quotes added around the doubled one.
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
        return std::string(text);
    }
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"') {
            out.push_back('"');
        }
        out.push_back(c);
    }
    out.push_back('"');
    return out;
}

std::string CsvFormulaGuarded(std::string_view shown)
{
    // An empty text or one of spaces only has no first character and is not a formula. With "
    // =1+1" the guard goes before the spaces, giving "'  =1+1".
    const std::size_t first = shown.find_first_not_of(' ');
    const bool formula = first != std::string_view::npos &&
                         kCsvFormulaStarts.find(shown[first]) != std::string::npos;
    // A text that already starts with the guard gets it too, so that taking
    // one guard off always gives the text back.
    if (formula || shown.starts_with(kCsvFormulaGuard)) {
        return kCsvFormulaGuard + std::string(shown);
    }
    return std::string(shown);
}

// The result is a view into `field`, so the caller must keep that text alive. Exactly one guard
// comes off: "''x" gives "'x".
std::string_view CsvFormulaUnguarded(std::string_view field)
{
    return field.starts_with(kCsvFormulaGuard) ? field.substr(1) : field;
}

std::string CsvTextField(std::string_view text)
{
    // The order matters. The guard has to judge the first character as it will be written, after
    // control characters were replaced, and quoting comes last so that the guard lands inside the
    // quotes: =A,B becomes "'=A,B".
    return CsvField(CsvFormulaGuarded(TableFieldText(text)));
}

std::size_t DisplayWidth(std::string_view utf8)
{
    std::size_t width = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        width += IsWide(platform::NextCodePoint(utf8, i)) ? 2 : 1;
    }
    return width;
}

// Takes two passes, because no line can be padded before the widest cell of each column is known.
std::string AlignedTable(std::span<const std::vector<std::string>> rows)
{
    std::vector<std::size_t> widths;
    for (const auto& row : rows) {
        // Rows may differ in length. The maximum keeps a short row from cutting off widths already
        // found.
        widths.resize(std::max(widths.size(), row.size()), 0);
        for (std::size_t col = 0; col < row.size(); ++col) {
            widths[col] = std::max(widths[col], std::min(DisplayWidth(row[col]), kMaxColumnWidth));
        }
    }
    std::string out;
    for (const auto& row : rows) {
        std::string line;
        for (std::size_t col = 0; col < row.size(); ++col) {
            line += row[col];
            if (col + 1 < row.size()) {
                const std::size_t width = DisplayWidth(row[col]);
                // The comparison keeps the unsigned subtraction from wrapping when a cell is wider
                // than the cap. In a column 10 wide, a cell of 3 gets 7 + 2 spaces; a cell of 300
                // in a column capped at 256 gets just the 2.
                line.append((width < widths[col] ? widths[col] - width : 0) + 2, ' ');
            }
        }
        // An empty last cell leaves the padding of the cell before it at the line's end. Spaces
        // that end the last cell itself go too.
        while (!line.empty() && line.back() == ' ') {
            line.pop_back();
        }
        out += line;
        out += '\n';
    }
    return out;
}

namespace {

std::string JsonDevices(std::span<const DeviceRecord> devices, const LeadingColumn* leading)
{
    if (devices.empty()) {
        return "[]\n";
    }
    std::string out = "[\n";
    for (std::size_t row = 0; row < devices.size(); ++row) {
        out += "  {";
        if (leading != nullptr) {
            out +=
                "\n    " + JsonString(leading->key) + ": " + JsonString(leading->values[row]) + ",";
        }
        for (std::size_t col = 0; col < kOutputColumns.size(); ++col) {
            const FieldValue value = kOutputColumns[col].value(devices[row]);
            out += col == 0 ? "\n    " : ",\n    ";
            out += JsonString(kOutputColumns[col].key);
            out += ": ";
            out += value.kind == ValueKind::Text ? JsonString(value.text) : value.text;
        }
        if (!devices[row].reachedThrough.empty()) {
            out += ",\n    " + JsonString(kReachedThroughKey) + ": " +
                   JsonString(devices[row].reachedThrough);
        }
        out += row + 1 < devices.size() ? "\n  },\n" : "\n  }\n";
    }
    out += "]\n";
    return out;
}

std::string CsvDevices(std::span<const DeviceRecord> devices, const LeadingColumn* leading)
{
    const bool reached = AnyReachedThrough(devices);
    std::string out = leading != nullptr ? std::string(leading->key) + "," : std::string();
    for (std::size_t col = 0; col < kOutputColumns.size(); ++col) {
        out += col == 0 ? "" : ",";
        out += kOutputColumns[col].key;
    }
    if (reached) {
        out += "," + std::string(kReachedThroughKey);
    }
    out += '\n';
    for (std::size_t row = 0; row < devices.size(); ++row) {
        const DeviceRecord& device = devices[row];
        if (leading != nullptr) {
            out += CsvTextField(leading->values[row]) + ",";
        }
        for (std::size_t col = 0; col < kOutputColumns.size(); ++col) {
            out += col == 0 ? "" : ",";
            const FieldValue value = kOutputColumns[col].value(device);
            out += value.kind == ValueKind::Text ? CsvTextField(value.text) : value.text;
        }
        if (reached) {
            out += "," + CsvTextField(device.reachedThrough);
        }
        out += '\n';
    }
    return out;
}

// A key as the table's header shows it: "web_port" as "WEB PORT".
std::string TableHeader(std::string_view key)
{
    std::string header(key);
    for (char& c : header) {
        c = c == '_' ? ' ' : static_cast<char>(c - ('a' <= c && c <= 'z' ? 'a' - 'A' : 0));
    }
    return header;
}

std::string TableDevices(std::span<const DeviceRecord> devices, const LeadingColumn* leading)
{
    std::vector<std::vector<std::string>> rows;
    rows.emplace_back();
    if (leading != nullptr) {
        rows.back().push_back(TableHeader(leading->key));
    }
    for (const OutputColumn& column : kOutputColumns) {
        if (!column.scriptsOnly) {
            rows.back().push_back(TableHeader(column.key));
        }
    }
    const bool reached = AnyReachedThrough(devices);
    if (reached) {
        rows.back().emplace_back("REACHED THROUGH");
    }
    rows.back().emplace_back(kMarksHeader);
    for (std::size_t row = 0; row < devices.size(); ++row) {
        const DeviceRecord& device = devices[row];
        rows.emplace_back();
        if (leading != nullptr) {
            rows.back().push_back(TableFieldText(leading->values[row]));
        }
        for (const OutputColumn& column : kOutputColumns) {
            if (!column.scriptsOnly) {
                rows.back().push_back(TableCell(column, device));
            }
        }
        if (reached) {
            rows.back().push_back(device.reachedThrough);
        }
        rows.back().push_back(MarksCell(device));
    }
    return AlignedTable(rows);
}

std::string Devices(OutputFormat format, std::span<const DeviceRecord> devices,
                    const LeadingColumn* leading)
{
    switch (format) {
    case OutputFormat::Json:
        return JsonDevices(devices, leading);
    case OutputFormat::Csv:
        return CsvDevices(devices, leading);
    case OutputFormat::Table:
        break;
    }
    return TableDevices(devices, leading);
}

} // namespace

std::string FormatJson(std::span<const DeviceRecord> devices)
{
    return JsonDevices(devices, nullptr);
}

// Covers the fixed columns, those for scripts only included, but not the range of a directed
// search. FormatJsonLine is built on this and therefore leaves the range out as well.
std::vector<RecordField> RecordFields(const DeviceRecord& device)
{
    std::vector<RecordField> fields;
    fields.reserve(kOutputColumns.size());
    for (const OutputColumn& column : kOutputColumns) {
        const FieldValue value = column.value(device);
        fields.push_back({column.key, value.text, value.kind == ValueKind::Text});
    }
    return fields;
}

std::string JsonFieldValue(const RecordField& field)
{
    return field.isText ? JsonString(field.text) : field.text;
}

std::string FormatJsonLine(const DeviceRecord& device, std::string_view leading)
{
    std::string out = "{" + std::string(leading);
    bool first = true;
    for (const RecordField& field : RecordFields(device)) {
        out += std::exchange(first, false) ? "" : ", ";
        out += JsonString(field.key);
        out += ": ";
        out += JsonFieldValue(field);
    }
    out += "}\n";
    return out;
}

std::string FormatCsv(std::span<const DeviceRecord> devices)
{
    return CsvDevices(devices, nullptr);
}

std::string FormatTable(std::span<const DeviceRecord> devices)
{
    return TableDevices(devices, nullptr);
}

std::string FormatDevices(OutputFormat format, std::span<const DeviceRecord> devices)
{
    return Devices(format, devices, nullptr);
}

std::string FormatDevices(OutputFormat format, std::span<const DeviceRecord> devices,
                          const LeadingColumn& leading)
{
    return Devices(format, devices, &leading);
}

std::string FormatExportFile(OutputFormat format, std::span<const DeviceRecord> devices,
                             const LeadingColumn* leading)
{
    const std::string text = leading != nullptr ? FormatDevices(format, devices, *leading)
                                                : FormatDevices(format, devices);
    return format == OutputFormat::Csv ? std::string(kUtf8ByteOrderMark) + text : text;
}

} // namespace ostrell
