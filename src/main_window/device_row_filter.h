// The list pane's filter: the rows with a cell that holds the typed text, in
// any case, as QSortFilterProxyModel's fixed-string filter over every column
// finds them. It reads the cells straight from the list, instead of asking
// for each cell's QVariant and matching it through the expression on its
// own: at the sites' 100,000 rows that is the difference between a filter
// that keeps up with typing and one that stalls the window.
#pragma once

#include <QSortFilterProxyModel>
#include <QString>
#include <string>

namespace ostrell {

class DeviceTableModel;

class DeviceRowFilter : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit DeviceRowFilter(const DeviceTableModel& rows, QObject* parent = nullptr);

    // Shows the rows with a cell that contains `text` in any case; every row
    // for an empty text.
    void SetFilterText(const QString& text);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    const DeviceTableModel& m_rows;
    // The pattern SetFilterText made, when a row's cells may be matched as
    // one text: no match of it can reach over the line break between two cells.
    QString m_joinedPattern;
    // The text in lower case when it is all ASCII, else empty.
    std::string m_asciiText;
    // One row's cells, kept between rows for its buffer.
    mutable QString m_rowText;
};

} // namespace ostrell
