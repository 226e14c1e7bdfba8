// The Qt item model of the device list: shows the GUI-free DeviceList, its
// cells as text (device texts isolated, IsolatedDeviceText), each row's
// state as its text colour on white, and a row's marks on its IP address
// cell: a warning icon, and the mark texts as the cell's accessible
// description and as its tooltip, which shows them as written
// (PlainToolTip). The sort is the list's: the model sorts it and tells the
// header which column is sorted, and how, through kSortOrderRole.
#pragma once

#include "device_list/device_list.h"
#include "device_list/device_list_columns.h"

#include <QAbstractTableModel>
#include <QStyle>
#include <vector>

namespace ostrell {

// headerData of the sorted column under this role: its Qt::SortOrder; other
// columns, and every column before the first sort, have none.
inline constexpr int kSortOrderRole = Qt::UserRole;

class DeviceTableModel : public QAbstractTableModel, private DeviceListObserver
{
    Q_OBJECT

public:
    explicit DeviceTableModel(QObject* parent = nullptr);
    ~DeviceTableModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    // Sorts the list by the column's comparison (DeviceList::SortByColumn);
    // views keep their selections on the rows that move.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    // A click on a column's header: sorts by it in the direction the list's
    // click rule chooses.
    void SortByHeaderClick(int column);

    // A cell's text as the list holds it (UTF-8), before it is made safe
    // to show (IsolatedDeviceText); a view column, the Site column too.
    const std::string& CellSource(int row, int column) const;
    // Appends the text a cell shows (its Qt::DisplayRole) to `text`, with
    // none of the copies data() makes: the filter reads every cell of every row.
    void AppendShownText(int row, int column, QString& text) const;

    // Changes go through the list; the model hears of them as they happen.
    DeviceList& list() { return m_list; }
    const DeviceList& list() const { return m_list; }

    // The Site column after the device columns, while the rows are sites'.
    void SetSiteColumn(bool shown);
    bool siteColumn() const { return m_siteColumn; }
    // The view's index of the Site column (valid only while it is shown).
    static constexpr int kSiteColumnIndex = kColumnCount;

    // The header texts follow the language; cells keep theirs.
    void RelabelHeaders();
    // Tells the views that the mark texts changed language.
    void RelabelMarks();
    // Asks the views to redraw every row's colours.
    void RefreshRowColours();

private:
    QString ShownText(const QModelIndex& index) const;
    // The IP address cell's data for a role about the row's marks; invalid
    // when the row has none or the role is not one of them.
    QVariant MarkData(int row, int role) const;
    // The one icon of a row's marks: the weightiest of them.
    QStyle::StandardPixmap MarkIcon(int row, const DeviceMarks& marks) const;

    void BeforeRowsRemoved(int first, int last) override;
    void AfterRowsRemoved() override;
    void BeforeRowsAppended(int first, int last) override;
    void AfterRowsAppended() override;
    void RowsChanged(int first, int last) override;
    void BeforeRowsReordered() override;
    void AfterRowsReordered(const std::vector<int>& formerRow) override;

    DeviceList m_list;
    bool m_siteColumn = false;
};

} // namespace ostrell
