#include "main_window/device_row_filter.h"

#include "discovery/device_text.h"
#include "main_window/device_table_model.h"

#include <QRegularExpression>
#include <algorithm>

namespace ostrell {
namespace {

// Between two cells of a row's text. No cell shows a line break (device
// texts show control characters as escapes), and a literal pattern without
// one matches no text that crosses it.
constexpr QChar kCellBreak = u'\n';

char AsciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Whether `text` holds `lowerNeedle` (lower case ASCII, not empty) in any case.
bool ContainsAsciiFolded(std::string_view text, std::string_view lowerNeedle)
{
    if (lowerNeedle.size() > text.size()) {
        return false;
    }
    const char first = lowerNeedle.front();
    const char firstUpper =
        first >= 'a' && first <= 'z' ? static_cast<char>(first - 'a' + 'A') : first;
    const std::size_t last = text.size() - lowerNeedle.size();
    for (std::size_t at = 0; at <= last; ++at) {
        if (text[at] != first && text[at] != firstUpper) {
            continue;
        }
        if (std::equal(lowerNeedle.begin() + 1, lowerNeedle.end(), text.begin() + at + 1,
                       [](char n, char t) { return n == AsciiLower(t); })) {
            return true;
        }
    }
    return false;
}

} // namespace

DeviceRowFilter::DeviceRowFilter(const DeviceTableModel& rows, QObject* parent)
    : QSortFilterProxyModel(parent), m_rows(rows)
{
    setFilterKeyColumn(-1);
    setFilterCaseSensitivity(Qt::CaseInsensitive);
}

void DeviceRowFilter::SetFilterText(const QString& text)
{
    const QString pattern = QRegularExpression::escape(text);
    m_joinedPattern = pattern.contains(kCellBreak) ? QString() : pattern;
    m_asciiText.clear();
    if (std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; })) {
        m_asciiText = text.toLower().toStdString();
    }
    setFilterFixedString(text);
}

bool DeviceRowFilter::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    const QRegularExpression expression = filterRegularExpression();
    if (expression.pattern().isEmpty()) {
        return true;
    }
    // Any other pattern (one set by the base class's own setters) goes cell
    // by cell, as the base class matches it.
    if (sourceParent.isValid() || m_joinedPattern.isNull() ||
        expression.pattern() != m_joinedPattern) {
        return QSortFilterProxyModel::filterAcceptsRow(sourceRow, sourceParent);
    }
    const int columns = m_rows.columnCount();
    // Most cells are printable ASCII, shown as they are. Against an ASCII
    // text they match in any case exactly where the expression's caseless
    // match would (no ASCII letter shares its case with another character
    // but its other case there); the others go through the expression.
    bool allPlain = true;
    if (!m_asciiText.empty()) {
        for (int column = 0; column < columns; ++column) {
            const std::string& cell = m_rows.CellSource(sourceRow, column);
            if (!IsPlainDeviceText(cell)) {
                allPlain = false;
            } else if (ContainsAsciiFolded(cell, m_asciiText)) {
                return true;
            }
        }
        if (allPlain) {
            return false;
        }
    }
    m_rowText.resize(0);
    for (int column = 0; column < columns; ++column) {
        if (column > 0) {
            m_rowText.append(kCellBreak);
        }
        m_rows.AppendShownText(sourceRow, column, m_rowText);
    }
    return m_rowText.contains(expression);
}

} // namespace ostrell
