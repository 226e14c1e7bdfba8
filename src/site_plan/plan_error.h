// Why a plan file cannot be used: a kind and the words it is told with, and
// where it is (file, line, column), so that every message names the place.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace ostrell {

enum class PlanErrorKind
{
    CannotRead,        // the system's reason
    TooLarge,          // the most bytes a plan may have
    Utf16,             // a UTF-16 byte-order mark: saved as "Unicode text"
    Empty,             // no header row
    NoRows,            // a header and no row
    TooManyRows,       // the most rows a plan may have
    UnknownColumn,     // the name, the list of known names
    UnnamedColumn,     // the column's position (1 for the first)
    DuplicateColumn,   // the name
    NoMacColumn,       // -
    FieldCount,        // the row's field count, the header's
    UnterminatedQuote, // -
    TextAfterQuote,    // -
    JsonSyntax,        // the parser's words
    JsonNotArray,      // -
    JsonRowNotObject,  // -
    JsonNotText,       // - (a value that must be a text or empty)
    JsonNotDhcp,       // - (a value that must be a DHCP word, true/false or 1/0)
    DuplicateKey,      // the name
};

struct PlanError
{
    PlanErrorKind kind = PlanErrorKind::CannotRead;
    std::string file;                   // as the user named it
    std::size_t line = 0;               // 0: the file as a whole
    std::string field;                  // the column's name as written; empty: none
    std::vector<std::string> arguments; // UTF-8, as listed beside each kind

    friend bool operator==(const PlanError&, const PlanError&) = default;
};

} // namespace ostrell
