// The plan dialog's preview: one row per plan row with the device's name, its
// status (after a run: its outcome), each settings field (a field the row
// changes as "old → new", highlighted) and the reason of an invalid or
// conflicting row, or the row's warnings.
#pragma once

#include "site_plan/plan_check.h"
#include "site_plan/plan_reader.h"
#include "site_plan/plan_run.h"

#include <QAbstractTableModel>
#include <array>
#include <optional>
#include <span>
#include <vector>

namespace ostrell {

class PlanTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column
    {
        LineColumn,
        MacColumn,
        NameColumn,
        StatusColumn,
        IpColumn,
        MaskColumn,
        GatewayColumn,
        Dns1Column,
        Dns2Column,
        DhcpColumn,
        ReasonColumn,
        ColumnCount
    };
    // True on a settings cell that the row changes.
    static constexpr int kChangedRole = Qt::UserRole;

    using QAbstractTableModel::QAbstractTableModel;

    // The rows of a checked plan.
    void SetCheck(const Plan& plan, const PlanCheck& check, std::span<const ListedDevice> devices);
    // Each row's outcome after a run, in plan order.
    void SetResults(std::vector<RowResult> results);
    void Clear();
    // The texts in the current language.
    void Relabel();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    struct Row
    {
        std::size_t line = 0;
        QString mac;
        QString name;
        RowCheck check;
        // The texts of ip .. dns2 as the device will have them (or as the
        // plan gives them, for a device that did not answer), "old → new"
        // for a change; DHCP as the state it had and will have.
        std::array<QString, 5> addresses;
        std::optional<bool> dhcpBefore;
        std::optional<bool> dhcpAfter;
        std::array<bool, 6> changed{};
        std::optional<RowResult> result;
    };

    QString FieldText(const Row& row, std::size_t field) const;
    QString StatusText(const Row& row) const;
    QString ReasonText(const Row& row) const;

    std::vector<Row> m_rows;
};

} // namespace ostrell
