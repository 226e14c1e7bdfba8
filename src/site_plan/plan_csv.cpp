// The CSV plan reader: RFC 4180 records, a header row naming the columns.
#include "site_plan/plan_columns.h"
#include "site_plan/plan_formats.h"
#include "site_plan/plan_text.h"

#include <algorithm>
#include <variant>

namespace ostrell {
namespace {

// The fields are free of their enclosing quotes but otherwise raw; trimming is left to
// CsvCellValue and CsvMacValue. An empty line gives one empty field, not none.
struct CsvRecord
{
    std::size_t line = 0; // where the record starts
    std::vector<std::string> fields;
};

// Splits the text into records. A record ends at CRLF, LF or a lone CR
// outside quotes; a quoted field may hold all three, commas and doubled
// quotes. A quote inside an unquoted field is taken as it stands.
class CsvScanner
{
public:
    // Only a view is kept, so the text must outlive the scanner.
    explicit CsvScanner(std::string_view text) : m_text(text) {}

    bool AtEnd() const { return m_pos >= m_text.size(); }

    // The next record; nullopt with `errorKind` set on malformed quoting.
    std::optional<CsvRecord> Next(PlanErrorKind& errorKind, std::size_t& errorLine)
    {
        CsvRecord record;
        record.line = m_line;
        std::string field;
        // Each turn reads one field, then either passes a comma and goes on or passes the line end
        // and returns. The record a,"b,c" gives the two fields a and b,c.
        while (true) {
            if (Peek() == '"') {
                // ReadQuoted moves m_line on at line breaks, and an unclosed quote runs to the end
                // of the text. Keeping the line here lets the error name the opening quote.
                const std::size_t quoteLine = m_line;
                ++m_pos;
                if (!ReadQuoted(field)) {
                    errorKind = PlanErrorKind::UnterminatedQuote;
                    errorLine = quoteLine;
                    return std::nullopt;
                }
                // After a closing quote only a comma, a line end or the end of the text may come.
                // Even a blank is refused, as in "a" ,b, because trimming happens later.
                if (!AtEnd() && Peek() != ',' && !AtLineEnd()) {
                    errorKind = PlanErrorKind::TextAfterQuote;
                    errorLine = m_line;
                    return std::nullopt;
                }
            } else {
                while (!AtEnd() && Peek() != ',' && !AtLineEnd()) {
                    field.push_back(m_text[m_pos++]);
                }
            }
            record.fields.push_back(std::move(field));
            // A moved-from string has an unspecified value, so it is emptied before the next field
            // is appended to it.
            field.clear();
            if (!AtEnd() && Peek() == ',') {
                ++m_pos;
                continue;
            }
            // Passing the line end here means a line break at the end of the file leaves AtEnd
            // true and yields no extra record.
            SkipLineEnd();
            return record;
        }
    }

private:
    char Peek() const { return m_text[m_pos]; }
    bool AtLineEnd() const { return Peek() == '\n' || Peek() == '\r'; }

    void SkipLineEnd()
    {
        if (AtEnd()) {
            return;
        }
        // CRLF is two characters but one line: the CR is stepped over here, and the shared step
        // below passes the LF and counts once.
        if (Peek() == '\r' && m_pos + 1 < m_text.size() && m_text[m_pos + 1] == '\n') {
            ++m_pos;
        }
        ++m_pos;
        ++m_line;
    }

    // After the opening quote: up to and past the closing one.
    bool ReadQuoted(std::string& field)
    {
        while (!AtEnd()) {
            const char c = m_text[m_pos++];
            if (c == '"') {
                // A doubled quote stands for one quote and does not close the field: "a""b" gives
                // a"b.
                if (!AtEnd() && Peek() == '"') {
                    field.push_back('"');
                    ++m_pos;
                    continue;
                }
                return true;
            }
            // A line break inside quotes counts as a line of the file.
            if (c == '\n' || (c == '\r' && (AtEnd() || Peek() != '\n'))) {
                ++m_line;
            }
            field.push_back(c);
        }
        return false;
    }

    std::string_view m_text;
    std::size_t m_pos = 0;
    std::size_t m_line = 1;
};

// Judged on the cleaned cells, so a row of bare commas such as ,, is blank just like an empty
// line.
bool IsBlank(const CsvRecord& record)
{
    return std::all_of(record.fields.begin(), record.fields.end(),
                       [](const std::string& field) { return CsvCellValue(field).empty(); });
}

// What each column of the header stands for: a plan field or nothing.
struct HeaderMap
{
    // One entry for each header field in file order, nullopt for an ignored column. Cell i of a
    // row therefore belongs to entry i.
    std::vector<std::optional<PlanField>> columns;
    std::vector<std::string> ignored;
};

// Returns the failure, or nullopt once the map is complete. After a failure the map may be partly
// filled, and the caller drops it.
std::optional<PlanReadResult> MapHeader(std::string_view file, const CsvRecord& header,
                                        HeaderMap& map)
{
    std::vector<std::string> seen; // as ColumnKey gives them
    for (std::size_t i = 0; i < header.fields.size(); ++i) {
        const std::string name = CsvCellValue(header.fields[i]);
        // Without a name to quote, the message gives the position counted from 1: the header
        // mac,,ip reports column 2.
        if (name.empty()) {
            return PlanFailure(PlanErrorKind::UnnamedColumn, file, header.line, {},
                               {std::to_string(i + 1)});
        }
        const auto kind = ClassifyColumn(name);
        if (!kind) {
            return PlanFailure(PlanErrorKind::UnknownColumn, file, header.line, name,
                               {name, KnownColumnList()});
        }
        // Keys are compared, not the names as written, so MAC and mac clash. Ignored columns are
        // held to the same rule.
        if (std::find(seen.begin(), seen.end(), ColumnKey(name)) != seen.end()) {
            return PlanFailure(PlanErrorKind::DuplicateColumn, file, header.line, name, {name});
        }
        seen.push_back(ColumnKey(name));
        if (const PlanField* field = std::get_if<PlanField>(&*kind)) {
            map.columns.push_back(*field);
        } else {
            map.columns.push_back(std::nullopt);
            map.ignored.push_back(name);
        }
    }
    // An ignored column's nullopt never equals PlanField::Mac, so only a real mac column satisfies
    // this.
    if (std::find(map.columns.begin(), map.columns.end(), PlanField::Mac) == map.columns.end()) {
        return PlanFailure(PlanErrorKind::NoMacColumn, file, header.line);
    }
    return std::nullopt;
}

} // namespace

// The first record that is not blank is the header and the later ones are rows. The first error
// ends the reading, and no partial plan is returned.
PlanReadResult ParseCsvPlan(std::string_view file, std::string_view text)
{
    CsvScanner scanner(text);
    Plan plan;
    plan.file = std::string(file);
    // Stays empty until a header is found, which also separates the Empty error from NoRows at the
    // end.
    std::optional<HeaderMap> header;
    while (!scanner.AtEnd()) {
        PlanErrorKind errorKind{};
        std::size_t errorLine = 0;
        const std::optional<CsvRecord> record = scanner.Next(errorKind, errorLine);
        if (!record) {
            return PlanFailure(errorKind, file, errorLine);
        }
        // Must come before the header and field-count steps: an empty line holds one field and
        // would otherwise be taken for a header or fail the count.
        if (IsBlank(*record)) {
            continue;
        }
        if (!header) {
            header.emplace();
            if (auto failure = MapHeader(file, *record, *header)) {
                return std::move(*failure);
            }
            plan.ignoredColumns = header->ignored;
            continue;
        }
        // The cell loop below indexes the record by header column, so the counts must be equal.
        // Two cells under three columns report 2 and 3.
        if (record->fields.size() != header->columns.size()) {
            return PlanFailure(
                PlanErrorKind::FieldCount, file, record->line, {},
                {std::to_string(record->fields.size()), std::to_string(header->columns.size())});
        }
        // Tested before the row is added, so a plan of exactly kPlanMaxRows rows is accepted and
        // the next row fails with its own line.
        if (plan.rows.size() == kPlanMaxRows) {
            return PlanFailure(PlanErrorKind::TooManyRows, file, record->line, {},
                               {std::to_string(kPlanMaxRows)});
        }
        PlanRow& row = plan.rows.emplace_back();
        row.line = record->line;
        for (std::size_t i = 0; i < header->columns.size(); ++i) {
            if (!header->columns[i]) {
                continue;
            }
            const PlanField field = *header->columns[i];
            std::string value = field == PlanField::Mac ? CsvMacValue(record->fields[i])
                                                        : CsvCellValue(record->fields[i]);
            // An empty cell leaves the row's field as it was constructed, rather than storing an
            // empty text.
            if (!value.empty()) {
                row.Cell(field) = std::move(value);
            }
        }
    }
    if (!header) {
        return PlanFailure(PlanErrorKind::Empty, file, 0);
    }
    if (plan.rows.empty()) {
        return PlanFailure(PlanErrorKind::NoRows, file, 0);
    }
    return {std::move(plan), {}};
}

} // namespace ostrell
