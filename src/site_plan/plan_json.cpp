// The JSON plan reader: an array of objects whose keys name the columns.
// nlohmann's SAX parser reads the text through an iterator that counts line
// ends, so every row and key is known by its line.
#include "device_export/terminal_safe.h"
#include "site_plan/plan_columns.h"
#include "site_plan/plan_formats.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <nlohmann/json.hpp>
#include <variant>

namespace ostrell {
namespace {

// The most characters of the offending text a syntax error quotes: the
// parser quotes all it read of the token, which can be the whole file.
constexpr std::size_t kQuotedTokenChars = 40;

// Cuts the token quoted after "last read: '" to kQuotedTokenChars
// characters, marking the cut with "...".
void ShortenLastRead(std::string& words)
{
    constexpr std::string_view kLastRead = "last read: '";
    const std::size_t open = words.find(kLastRead);
    if (open == std::string::npos) {
        return;
    }
    const std::size_t start = open + kLastRead.size();
    std::size_t end = words.rfind("'; expected ");
    if (end == std::string::npos || end < start) {
        end = words.rfind('\'');
    }
    if (end == std::string::npos || end < start) {
        return;
    }
    std::size_t cut = start;
    for (std::size_t chars = 0; cut < end && chars < kQuotedTokenChars; ++chars) {
        ++cut;
        while (cut < end && (static_cast<unsigned char>(words[cut]) & 0xC0) == 0x80) {
            ++cut;
        }
    }
    if (cut < end) {
        words.replace(cut, end - cut, "...");
    }
}

// A character iterator that counts the line ends it passes.
class LineCountingIterator
{
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    LineCountingIterator(const char* position, std::size_t* line)
        : m_position(position), m_line(line)
    {}

    reference operator*() const { return *m_position; }
    LineCountingIterator& operator++()
    {
        if (*m_position == '\n') {
            ++*m_line;
        }
        ++m_position;
        return *this;
    }
    LineCountingIterator operator++(int)
    {
        LineCountingIterator before = *this;
        ++*this;
        return before;
    }
    friend bool operator==(const LineCountingIterator& a, const LineCountingIterator& b)
    {
        return a.m_position == b.m_position;
    }

private:
    const char* m_position;
    std::size_t* m_line;
};

// The SAX handler: builds rows, stops at the first error.
class PlanBuilder final : public nlohmann::json_sax<nlohmann::json>
{
public:
    PlanBuilder(std::string_view file, const std::size_t& line) : m_file(file), m_line(line)
    {
        m_plan.file = std::string(file);
    }

    std::optional<PlanReadResult>& Failure() { return m_failure; }
    Plan TakePlan() { return std::move(m_plan); }

    bool null() override { return Scalar(std::nullopt, true, true); }
    bool boolean(bool value) override
    {
        return Scalar(std::string(value ? "true" : "false"), false, true);
    }
    bool number_integer(number_integer_t value) override
    {
        return Scalar(std::to_string(value), false, true);
    }
    bool number_unsigned(number_unsigned_t value) override
    {
        return Scalar(std::to_string(value), false, true);
    }
    bool number_float(number_float_t, const string_t&) override { return Nested(); }
    bool string(string_t& value) override { return Scalar(value, true, true); }
    bool binary(binary_t&) override { return Nested(); }

    bool start_object(std::size_t) override
    {
        if (m_depth == 0) {
            return Fail(PlanErrorKind::JsonNotArray);
        }
        if (m_depth == 1) {
            if (m_plan.rows.size() == kPlanMaxRows) {
                return Fail(PlanErrorKind::TooManyRows, {}, {std::to_string(kPlanMaxRows)});
            }
            m_plan.rows.emplace_back().line = m_line;
            m_keys.clear();
        } else if (!Nested()) {
            return false;
        }
        ++m_depth;
        return true;
    }

    bool end_object() override
    {
        --m_depth;
        return true;
    }

    bool start_array(std::size_t) override
    {
        if (m_depth == 1) {
            return Fail(PlanErrorKind::JsonRowNotObject);
        }
        if (m_depth > 1 && !Nested()) {
            return false;
        }
        ++m_depth;
        return true;
    }

    bool end_array() override
    {
        --m_depth;
        return true;
    }

    bool key(string_t& name) override
    {
        if (m_depth != 2) {
            return true; // inside an ignored column's value
        }
        const auto kind = ClassifyColumn(name);
        if (!kind) {
            return Fail(PlanErrorKind::UnknownColumn, name, {name, KnownColumnList()});
        }
        if (std::find(m_keys.begin(), m_keys.end(), ColumnKey(name)) != m_keys.end()) {
            return Fail(PlanErrorKind::DuplicateKey, name, {name});
        }
        m_keys.push_back(ColumnKey(name));
        m_keyName = name;
        if (const PlanField* field = std::get_if<PlanField>(&*kind)) {
            m_field = *field;
        } else {
            m_field.reset();
            if (std::none_of(m_plan.ignoredColumns.begin(), m_plan.ignoredColumns.end(),
                             [&name](const std::string& seen) {
                                 return ColumnKey(seen) == ColumnKey(name);
                             })) {
                m_plan.ignoredColumns.push_back(name);
            }
        }
        return true;
    }

    bool parse_error(std::size_t, const std::string&,
                     const nlohmann::detail::exception& error) override
    {
        // The parser's words without its own prefix and position.
        std::string words = error.what();
        if (const std::size_t start = words.find("syntax error"); start != std::string::npos) {
            words.erase(0, start);
        }
        ShortenLastRead(words);
        m_failure =
            PlanFailure(PlanErrorKind::JsonSyntax, m_file, m_line, {}, {ControlsAsEscapes(words)});
        return false;
    }

private:
    // A value: at the top a wrong document, in the array a wrong row, in a
    // row the value of the last key, deeper part of an ignored value.
    bool Scalar(std::optional<std::string> value, bool isText, bool isDhcpValue)
    {
        if (m_depth == 0) {
            return Fail(PlanErrorKind::JsonNotArray);
        }
        if (m_depth == 1) {
            return Fail(PlanErrorKind::JsonRowNotObject);
        }
        if (m_depth > 2 || !m_field) {
            return true;
        }
        if (*m_field == PlanField::Dhcp ? !isDhcpValue : !isText) {
            return Fail(*m_field == PlanField::Dhcp ? PlanErrorKind::JsonNotDhcp
                                                    : PlanErrorKind::JsonNotText,
                        m_keyName);
        }
        if (value && !value->empty()) {
            m_plan.rows.back().Cell(*m_field) = std::move(*value);
        }
        return true;
    }

    // A value no plan field can hold: an error for a field, ignored in an
    // ignored column.
    bool Nested()
    {
        if (m_depth == 0) {
            return Fail(PlanErrorKind::JsonNotArray);
        }
        if (m_depth == 1) {
            return Fail(PlanErrorKind::JsonRowNotObject);
        }
        if (m_depth > 2 || !m_field) {
            return true;
        }
        return Fail(*m_field == PlanField::Dhcp ? PlanErrorKind::JsonNotDhcp
                                                : PlanErrorKind::JsonNotText,
                    m_keyName);
    }

    bool Fail(PlanErrorKind kind, std::string_view field = {}, std::vector<std::string> args = {})
    {
        m_failure = PlanFailure(kind, m_file, m_line, field, std::move(args));
        return false;
    }

    std::string_view m_file;
    const std::size_t& m_line;
    Plan m_plan;
    std::optional<PlanReadResult> m_failure;
    int m_depth = 0;
    std::vector<std::string> m_keys; // of the current row, as ColumnKey gives them
    std::string m_keyName;
    std::optional<PlanField> m_field; // of the last key; none for an ignored column
};

} // namespace

PlanReadResult ParseJsonPlan(std::string_view file, std::string_view text)
{
    std::size_t line = 1;
    PlanBuilder builder(file, line);
    const LineCountingIterator first(text.data(), &line);
    const LineCountingIterator last(text.data() + text.size(), &line);
    const bool parsed = nlohmann::json::sax_parse(first, last, &builder);
    if (builder.Failure()) {
        return std::move(*builder.Failure());
    }
    if (!parsed) {
        return PlanFailure(PlanErrorKind::JsonSyntax, file, line, {}, {});
    }
    Plan plan = builder.TakePlan();
    if (plan.rows.empty()) {
        return PlanFailure(PlanErrorKind::NoRows, file, 0);
    }
    return {std::move(plan), {}};
}

} // namespace ostrell
