// A strict RFC 4180 reader for checking the tool's CSV: records end at CRLF
// or LF outside quotes; a quoted field ends at a lone quote that must be
// followed by a comma or the record's end. A leading UTF-8 byte-order mark
// marks the encoding, as spreadsheets read it, and is no part of the first
// field. Returns nullopt on any text that is not well-formed CSV.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ostrell::fuzzing {

using CsvRecord = std::vector<std::string>;

inline std::optional<std::vector<CsvRecord>> ReadCsv(std::string_view text)
{
    std::vector<CsvRecord> records;
    CsvRecord record;
    std::string field;
    std::size_t i = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    const auto atRecordEnd = [&] {
        return text.substr(i).starts_with("\r\n") || text.substr(i).starts_with('\n');
    };
    while (i < text.size()) {
        if (text[i] == '"') {
            ++i;
            for (;;) {
                if (i >= text.size()) {
                    return std::nullopt; // unterminated quote
                }
                if (text[i] == '"') {
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += text[i++];
            }
            if (i < text.size() && text[i] != ',' && !atRecordEnd()) {
                return std::nullopt; // text after a closing quote
            }
        } else {
            while (i < text.size() && text[i] != ',' && !atRecordEnd()) {
                if (text[i] == '"' || text[i] == '\r') {
                    return std::nullopt; // quote or lone CR inside an unquoted field
                }
                field += text[i++];
            }
        }
        record.push_back(std::move(field));
        field.clear();
        if (i < text.size() && text[i] == ',') {
            ++i;
            if (i == text.size()) {
                return std::nullopt; // a comma ending the text leaves a record open
            }
            continue;
        }
        i += (i < text.size() && text[i] == '\r') ? 2 : 1;
        records.push_back(std::move(record));
        record.clear();
    }
    return records;
}

} // namespace ostrell::fuzzing
