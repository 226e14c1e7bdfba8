#include "main_window/device_row_filter.h"

#include "main_window/device_table_model.h"

#include <QRegularExpression>

namespace ostrell {
namespace {

// Between two cells of a row's text. No cell shows a line break (device
// texts show control characters as escapes), and a literal pattern without
// one matches no text that crosses it.
constexpr QChar kCellBreak = u'\n';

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
    m_rowText.resize(0);
    const int columns = m_rows.columnCount();
    for (int column = 0; column < columns; ++column) {
        if (column > 0) {
            m_rowText.append(kCellBreak);
        }
        m_rows.AppendShownText(sourceRow, column, m_rowText);
    }
    return m_rowText.contains(expression);
}

} // namespace ostrell
