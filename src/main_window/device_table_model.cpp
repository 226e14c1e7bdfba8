#include "main_window/device_table_model.h"

#include "device_list/device_list_columns.h"
#include "device_list/site_answer.h"
#include "discovery/device_text.h"
#include "gui_common/plain_tool_tip.h"
#include "i18n/lang_qt.h"

#include <QApplication>
#include <QColor>
#include <QIcon>
#include <QModelIndexList>
#include <QStyle>

namespace ostrell {
namespace {

QColor ToQColor(RowColour colour)
{
    return QColor(colour.red, colour.green, colour.blue);
}

Qt::Alignment AlignmentFlags(Column column)
{
    return (SpecOf(column).alignment == ColumnAlignment::Centre ? Qt::AlignHCenter
                                                                : Qt::AlignLeft) |
           Qt::AlignVCenter;
}

} // namespace

DeviceTableModel::DeviceTableModel(QObject* parent) : QAbstractTableModel(parent)
{
    m_list.SetObserver(this);
}

DeviceTableModel::~DeviceTableModel()
{
    // m_list is destroyed after this body, so a callback during its teardown would otherwise reach
    // a model that is already being taken down.
    m_list.SetObserver(nullptr);
}

int DeviceTableModel::rowCount(const QModelIndex& parent) const
{
    // Cells have no children; a count other than 0 under a valid parent would make this a tree.
    return parent.isValid() ? 0 : m_list.rowCount();
}

int DeviceTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kColumnCount + (m_siteColumn ? 1 : 0);
}

void DeviceTableModel::SetSiteColumn(bool shown)
{
    if (shown == m_siteColumn) {
        return;
    }
    if (shown) {
        beginInsertColumns({}, kSiteColumnIndex, kSiteColumnIndex);
        m_siteColumn = true;
        endInsertColumns();
    } else {
        beginRemoveColumns({}, kSiteColumnIndex, kSiteColumnIndex);
        m_siteColumn = false;
        endRemoveColumns();
    }
}

QVariant DeviceTableModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    // The Site column has no place in the column table: no mark, no alignment.
    const std::optional<Column> column = ColumnAt(index.column());
    if (column == Column::IpAddress) {
        if (const QVariant mark = MarkData(index.row(), role); mark.isValid()) {
            return mark;
        }
    }
    switch (role) {
    case Qt::DisplayRole:
        return ShownText(index);
    case Qt::ForegroundRole:
        return ToQColor(m_list.stateColour(index.row()));
    case Qt::BackgroundRole:
        return ToQColor(kRowBackground);
    case Qt::TextAlignmentRole:
        return column ? QVariant::fromValue(AlignmentFlags(*column)) : QVariant();
    default:
        return {};
    }
}

const std::string& DeviceTableModel::CellSource(int row, int column) const
{
    return column == kSiteColumnIndex ? m_list.entry(row).site
                                      : m_list.cell(row, *ColumnAt(column));
}

void DeviceTableModel::AppendShownText(int row, int column, QString& text) const
{
    const std::string& utf8 = CellSource(row, column);
    if (IsPlainDeviceText(utf8)) {
        text.append(QLatin1String(utf8.data(), static_cast<qsizetype>(utf8.size())));
    } else {
        text.append(QString::fromStdString(IsolatedDeviceText(utf8)));
    }
}

QString DeviceTableModel::ShownText(const QModelIndex& index) const
{
    QString text;
    AppendShownText(index.row(), index.column(), text);
    return text;
}

QStyle::StandardPixmap DeviceTableModel::MarkIcon(int row, const DeviceMarks& marks) const
{
    // Commands to the device are refused: a stronger sign than a warning.
    if (m_list.HasMacConflict(row)) {
        return QStyle::SP_MessageBoxCritical;
    }
    // An offline site's row tells what its agent last said, no fault of the
    // device.
    if (HasMark(marks, MarkKind::SiteOffline)) {
        return QStyle::SP_DriveNetIcon;
    }
    // An agent's answer alone tells how the command went; beside any other
    // mark the warning stands.
    if (marks.size() == 1 && marks.front().kind == MarkKind::SiteAnswer) {
        switch (ToneOfSiteAnswer(marks.front())) {
        case SiteAnswerTone::Waiting:
            return QStyle::SP_BrowserReload;
        case SiteAnswerTone::Done:
            return QStyle::SP_DialogApplyButton;
        case SiteAnswerTone::Failed:
            break;
        }
    }
    return QStyle::SP_MessageBoxWarning;
}

QVariant DeviceTableModel::MarkData(int row, int role) const
{
    const DeviceMarks& marks = m_list.marks(row);
    if (marks.empty()) {
        return {};
    }
    switch (role) {
    case Qt::DecorationRole:
        return QApplication::style()->standardIcon(MarkIcon(row, marks));
    // Worked out when asked, so the text follows a language switch. The
    // texts name other devices' MAC texts, which may be markup.
    case Qt::ToolTipRole:
        return PlainToolTip(QString::fromStdString(MarksText(marks)));
    case Qt::AccessibleDescriptionRole:
        return QString::fromStdString(MarksText(marks));
    default:
        return {};
    }
}

void DeviceTableModel::RelabelMarks()
{
    // With no rows the last row would be -1 and the range would have invalid corners.
    if (m_list.rowCount() > 0) {
        const QModelIndex top = index(0, ColumnIndex(Column::IpAddress));
        const QModelIndex bottom = index(m_list.rowCount() - 1, ColumnIndex(Column::IpAddress));
        emit dataChanged(top, bottom, {Qt::ToolTipRole, Qt::AccessibleDescriptionRole});
    }
}

QVariant DeviceTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section == kSiteColumnIndex && m_siteColumn) {
        if (role == Qt::DisplayRole) {
            return UiText(u"IDS_SITE");
        }
        if (role == kSortOrderRole && m_list.sortState().site()) {
            return QVariant::fromValue(m_list.sortState().ascending() ? Qt::AscendingOrder
                                                                      : Qt::DescendingOrder);
        }
        return {};
    }
    const std::optional<Column> column = ColumnAt(section);
    if (orientation != Qt::Horizontal || !column) {
        return {};
    }
    switch (role) {
    case Qt::DisplayRole:
        return UiText(SpecOf(*column).titleKey);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(AlignmentFlags(*column));
    case kSortOrderRole:
        if (m_list.sortState().column() != column) {
            return {};
        }
        return QVariant::fromValue(m_list.sortState().ascending() ? Qt::AscendingOrder
                                                                  : Qt::DescendingOrder);
    default:
        return {};
    }
}

void DeviceTableModel::sort(int column, Qt::SortOrder order)
{
    if (const std::optional<Column> sorted = ColumnAt(column)) {
        m_list.SortByColumn(*sorted, order == Qt::AscendingOrder);
    } else if (column == kSiteColumnIndex && m_siteColumn) {
        m_list.SortBySite(order == Qt::AscendingOrder);
    }
}

void DeviceTableModel::SortByHeaderClick(int column)
{
    if (const std::optional<Column> clicked = ColumnAt(column)) {
        m_list.SortByHeaderClick(*clicked);
    } else if (column == kSiteColumnIndex && m_siteColumn) {
        m_list.SortBySiteClick();
    }
}

void DeviceTableModel::RelabelHeaders()
{
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

void DeviceTableModel::RefreshRowColours()
{
    if (m_list.rowCount() > 0) {
        emit dataChanged(index(0, 0), index(m_list.rowCount() - 1, columnCount() - 1),
                         {Qt::ForegroundRole, Qt::BackgroundRole});
    }
}

void DeviceTableModel::BeforeRowsRemoved(int first, int last)
{
    // Both ends are inclusive: 3 and 5 announce three rows. The rows must still be in the list
    // here.
    beginRemoveRows({}, first, last);
}

void DeviceTableModel::AfterRowsRemoved()
{
    endRemoveRows();
}

void DeviceTableModel::BeforeRowsAppended(int first, int last)
{
    // Appended rows start at the present row count: two rows added to a list of four are announced
    // as 4 and 5.
    beginInsertRows({}, first, last);
}

void DeviceTableModel::AfterRowsAppended()
{
    endInsertRows();
}

void DeviceTableModel::RowsChanged(int first, int last)
{
    emit dataChanged(index(first, 0), index(last, columnCount() - 1));
}

void DeviceTableModel::BeforeRowsReordered()
{
    // Has to go out before the rows move: listeners may respond by storing persistent indices,
    // which AfterRowsReordered then remaps.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
}

void DeviceTableModel::AfterRowsReordered(const std::vector<int>& formerRow)
{
    // Selections and other persistent indices follow their rows to their new places.
    std::vector<int> newRow(formerRow.size());
    for (std::size_t row = 0; row < formerRow.size(); ++row) {
        newRow[static_cast<std::size_t>(formerRow[row])] = static_cast<int>(row);
    }
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& old : before) {
        after.append(index(newRow[static_cast<std::size_t>(old.row())], old.column()));
    }
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    // Rows move only by a sort, which the header shows.
    emit headerDataChanged(Qt::Horizontal, 0, kColumnCount - 1);
}

} // namespace ostrell
