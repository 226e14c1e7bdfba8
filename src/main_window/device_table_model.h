// The Qt item model of the device list: shows the GUI-free DeviceList, its
// cells as text, each row's state as its text colour on white.
#pragma once

#include "main_window/device_list.h"

#include <QAbstractTableModel>
#include <string>
#include <vector>

namespace ostrell {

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

    // Changes go through the list; the model hears of them as they happen.
    DeviceList& list() { return m_list; }
    const DeviceList& list() const { return m_list; }

    // The header texts follow the language; cells keep theirs.
    void RelabelHeaders();
    // Asks the views to redraw every row's colours.
    void RefreshRowColours();
    // The devices (by MAC text) whose sent change their answers do not show
    // yet: their rows carry a mark on the IP address cell.
    void SetUnconfirmed(std::vector<std::string> macs);

private:
    void BeforeRowsRemoved(int first, int last) override;
    void AfterRowsRemoved() override;
    void BeforeRowsAppended(int first, int last) override;
    void AfterRowsAppended() override;
    void RowsChanged(int first, int last) override;
    void BeforeRowsReordered() override;
    void AfterRowsReordered(const std::vector<int>& formerRow) override;

    QVariant UnconfirmedMark(int row, int role) const;
    void RefreshColumn(Column column, const QList<int>& roles);

    DeviceList m_list;
    std::vector<std::string> m_unconfirmed;
};

} // namespace ostrell
