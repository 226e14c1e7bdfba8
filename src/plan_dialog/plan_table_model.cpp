#include "plan_dialog/plan_table_model.h"

#include "discovery/device_text.h"
#include "discovery/readings.h"
#include "gui_common/plain_tool_tip.h"
#include "i18n/lang_qt.h"
#include "plan_dialog/plan_ui_text.h"

#include <QBrush>
#include <QColor>
#include <algorithm>

namespace ostrell {
namespace {

// A changing field stands out on the row's white.
const QColor kChangedBackground(255, 236, 160);
// Rows that cannot go out, and changes that did not take.
const QColor kProblemText(176, 0, 0);
const QColor kConfirmedText(0, 128, 0);

// The order ties three things together: position i is the column IpColumn + i, the index into
// Row::changed and, for the first five, the index into Row::addresses. Dns1 sits at 3, so it is
// column 4 + 3 = 7. Dhcp must stay last, as it has no address text.
constexpr std::array<PlanField, 6> kFieldColumns = {PlanField::Ip,      PlanField::Mask,
                                                    PlanField::Gateway, PlanField::Dns1,
                                                    PlanField::Dns2,    PlanField::Dhcp};

// Each column's title key, in the order of PlanTableModel::Column.
struct ColumnTitle
{
    PlanTableModel::Column column;
    std::u16string_view key;
};

constexpr ColumnTitle kColumnTitles[] = {
    {PlanTableModel::LineColumn, u"IDS_PLAN_LINE"},
    {PlanTableModel::MacColumn, u"IDS_MAC_ADDRESS"},
    {PlanTableModel::NameColumn, u"IDS_DEVICE_NAME"},
    {PlanTableModel::StatusColumn, u"IDS_PLAN_STATUS"},
    {PlanTableModel::IpColumn, u"IDS_IP_ADDRESS"},
    {PlanTableModel::MaskColumn, u"IDS_SUBNET_MASK"},
    {PlanTableModel::GatewayColumn, u"IDS_DEFAULT_GATEWAY"},
    {PlanTableModel::Dns1Column, u"IDS_PRIMARY_DNS"},
    {PlanTableModel::Dns2Column, u"IDS_SECONDARY_DNS"},
    {PlanTableModel::DhcpColumn, u"IDS_DHCP"},
    {PlanTableModel::ReasonColumn, u"IDS_PLAN_REASON"},
};

constexpr bool TitlesInColumnOrder()
{
    for (std::size_t i = 0; i < std::size(kColumnTitles); ++i) {
        if (kColumnTitles[i].column != static_cast<int>(i)) {
            return false;
        }
    }
    return std::size(kColumnTitles) == PlanTableModel::ColumnCount;
}
static_assert(TitlesInColumnOrder(), "one title per column, in the columns' order");

// Device and plan texts as every window shows them (escapes, isolated).
QString FromUtf8(const std::string& text)
{
    return QString::fromStdString(IsolatedDeviceText(text));
}

QString DhcpText(bool on)
{
    return UiText(on ? u"IDS_ON" : u"IDS_OFF");
}

// A field as the device has it now.
QString DeviceFieldText(const DeviceInfo& device, PlanField field)
{
    switch (field) {
    case PlanField::Ip:
        return FromUtf8(LocalText(device.IpAddress()));
    case PlanField::Mask:
        return FromUtf8(LocalText(device.SubnetMask()));
    case PlanField::Gateway:
        return FromUtf8(LocalText(device.DefaultGateway()));
    case PlanField::Dns1:
        return FromUtf8(LocalText(device.PrimaryDns()));
    case PlanField::Dns2:
        return FromUtf8(LocalText(device.SecondaryDns()));
    // Dhcp is kept in the row as a state, not a text, and Mac is no settings column, so neither
    // has a text here.
    case PlanField::Dhcp:
    case PlanField::Mac:
        break;
    }
    return {};
}

// Unchanged and NotFound are left out, so their status keeps the default text colour.
bool Blocking(const RowCheck& check)
{
    return check.status == RowStatus::Invalid || check.status == RowStatus::Conflict;
}

} // namespace

// Builds each cell in layers: the plan's own text, or else the device's present value, and last an
// "old → new" text where the check found a change. Starting from an empty m_rows also drops the
// results of an earlier run.
void PlanTableModel::SetCheck(const Plan& plan, const PlanCheck& check,
                              std::span<const ListedDevice> devices)
{
    beginResetModel();
    m_rows.clear();
    for (std::size_t i = 0; i < check.rows.size() && i < plan.rows.size(); ++i) {
        const PlanRow& planRow = plan.rows[i];
        Row& row = m_rows.emplace_back();
        row.line = planRow.line;
        row.mac = FromUtf8(planRow.Mac());
        row.check = check.rows[i];
        // The check names its device by position in `devices`, so the caller must pass the list
        // the check was made with. With no device, the name stays empty and just the cells the
        // plan gives are filled.
        const DeviceInfo* device = row.check.device && *row.check.device < devices.size()
                                       ? &devices[*row.check.device].info
                                       : nullptr;
        if (device != nullptr) {
            row.name = FromUtf8(DeviceNameText(*device));
        }
        for (std::size_t col = 0; col < row.addresses.size(); ++col) {
            const PlanField field = kFieldColumns[col];
            if (const std::optional<std::string>& cell = planRow.Cell(field)) {
                row.addresses[col] = FromUtf8(*cell);
            } else if (device != nullptr) {
                row.addresses[col] = DeviceFieldText(*device, field);
            }
        }
        if (const std::optional<std::string>& dhcp = planRow.Cell(PlanField::Dhcp)) {
            row.dhcpAfter = ParseDhcpWord(*dhcp);
        } else if (device != nullptr) {
            row.dhcpAfter = device->DhcpEnabled();
        }
        for (const FieldChange& change : row.check.changes) {
            const auto col = static_cast<std::size_t>(
                std::find(kFieldColumns.begin(), kFieldColumns.end(), change.field) -
                kFieldColumns.begin());
            row.changed[col] = true;
            if (change.field == PlanField::Dhcp) {
                // Nothing but a change sets dhcpBefore; FieldText takes its presence as the sign
                // to show two words.
                row.dhcpBefore = change.before == "on";
                row.dhcpAfter = change.after == "on";
            } else {
                row.addresses[col] =
                    FromUtf8(change.before) + QStringLiteral(" \u2192 ") + FromUtf8(change.after);
            }
        }
    }
    endResetModel();
}

// Result i belongs to row i. The check stays in place beneath it, so warnings and highlights
// remain, and rows past the end of `results` go on showing their check status.
void PlanTableModel::SetResults(std::vector<RowResult> results)
{
    for (std::size_t i = 0; i < m_rows.size() && i < results.size(); ++i) {
        m_rows[i].result = std::move(results[i]);
    }
    if (!m_rows.empty()) {
        emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
    }
}

void PlanTableModel::Clear()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

void PlanTableModel::Relabel()
{
    emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
    // The DHCP words, statuses and reasons are the language's.
    if (!m_rows.empty()) {
        emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
    }
}

QString PlanTableModel::FieldText(const Row& row, std::size_t field) const
{
    if (field < row.addresses.size()) {
        return row.addresses[field];
    }
    // An unknown state shows as blank rather than as off.
    if (!row.dhcpAfter) {
        return {};
    }
    const QString after = DhcpText(*row.dhcpAfter);
    return row.dhcpBefore ? DhcpText(*row.dhcpBefore) + QStringLiteral(" \u2192 ") + after : after;
}

// A table has no tree below its cells, so Qt expects 0 for a valid parent.
int PlanTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int PlanTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString PlanTableModel::StatusText(const Row& row) const
{
    return row.result ? OutcomeUiText(row.result->outcome) : StatusUiText(row.check.status);
}

// A result takes the place of the check's problem, but the warnings follow in both cases. A
// confirmed row without a problem gives no text of its own, so two warnings read "a; b" with no
// separator in front.
QString PlanTableModel::ReasonText(const Row& row) const
{
    QString text;
    if (row.result) {
        text = OutcomeReasonUiText(*row.result);
    } else if (row.check.problem) {
        text = ProblemUiText(*row.check.problem);
    }
    for (const RowWarning& warning : row.check.warnings) {
        text += (text.isEmpty() ? QString() : QStringLiteral("; ")) + WarningUiText(warning);
    }
    return text;
}

QVariant PlanTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const Row& row = m_rows[static_cast<std::size_t>(index.row())];
    const int column = index.column();
    const bool fieldColumn = column >= IpColumn && column <= DhcpColumn;
    // Means something only when fieldColumn is true: for MacColumn, 1 - 4 wraps round to a huge
    // value. Each use below tests fieldColumn first.
    const auto field = static_cast<std::size_t>(column - IpColumn);
    switch (role) {
    case Qt::DisplayRole:
        switch (column) {
        case LineColumn:
            return QString::number(row.line);
        case MacColumn:
            return row.mac;
        case NameColumn:
            return row.name;
        case StatusColumn:
            return StatusText(row);
        case ReasonColumn:
            return ReasonText(row);
        default:
            return fieldColumn ? FieldText(row, field) : QVariant();
        }
    // The table does not wrap its text, so a long reason may be cut off in its cell; the tip holds
    // it whole.
    case Qt::ToolTipRole:
        // Device and file texts are shown, never interpreted.
        if (column == ReasonColumn && !ReasonText(row).isEmpty()) {
            return PlainToolTip(ReasonText(row));
        }
        return {};
    case Qt::BackgroundRole:
        if (fieldColumn && row.changed[field]) {
            return QBrush(kChangedBackground);
        }
        return {};
    case Qt::ForegroundRole:
        if (column != StatusColumn && column != ReasonColumn) {
            return {};
        }
        // Once there is a result, its outcome alone picks the colour; Unchanged and NotFound keep
        // the default, whatever the check said.
        if (row.result) {
            const RowOutcome outcome = row.result->outcome;
            if (outcome == RowOutcome::Confirmed) {
                return QBrush(kConfirmedText);
            }
            if (outcome == RowOutcome::NotConfirmed || outcome == RowOutcome::Refused ||
                outcome == RowOutcome::Skipped) {
                return QBrush(kProblemText);
            }
            return {};
        }
        return Blocking(row.check) ? QVariant(QBrush(kProblemText)) : QVariant();
    case kChangedRole:
        return fieldColumn && row.changed[field];
    default:
        return {};
    }
}

QVariant PlanTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    if (section < 0 || section >= ColumnCount) {
        return {};
    }
    return UiText(kColumnTitles[static_cast<std::size_t>(section)].key);
}

} // namespace ostrell
