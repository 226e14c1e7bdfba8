#include "site_plan/plan_check.h"

#include "addressing/address_check.h"
#include "addressing/address_rule.h"
#include "addressing/address_texts.h"
#include "addressing/held_addresses.h"
#include "addressing/host_address.h"
#include "device_list/device_marks.h"
#include "discovery/device_text.h"
#include "discovery/protocol.h"
#include "discovery/readings.h"
#include "platform/code_page.h"
#include "platform/ipv4_text.h"
#include "platform/utf8.h"

#include <algorithm>
#include <map>
#include <unordered_map>

namespace ostrell {
namespace {

// Holds only for the fields in kPlanAddressFields: Ip becomes 0, while Mac would become -1, which
// names no address field.
DeviceInfo::AddressField DeviceFieldOf(PlanField field)
{
    // PlanField lists the address fields right after the MAC, in DeviceInfo's order.
    return static_cast<DeviceInfo::AddressField>(static_cast<int>(field) -
                                                 static_cast<int>(PlanField::Ip));
}

std::string DhcpWord(bool on)
{
    return on ? "on" : "off";
}

std::string AsciiFolded(std::string_view text)
{
    std::string folded(text);
    for (char& c : folded) {
        // Only ASCII letters change, whatever the locale, so the bytes of a multi-byte UTF-8
        // character stay intact.
        c = 'A' <= c && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return folded;
}

std::string Joined(const std::vector<std::string>& items)
{
    std::string joined;
    for (const std::string& item : items) {
        joined += joined.empty() ? "" : ", ";
        joined += item;
    }
    return joined;
}

bool HasControlCharacter(std::string_view utf8)
{
    for (std::size_t i = 0; i < utf8.size();) {
        // NextCodePoint moves i forward itself, which is why the loop header has no step. It
        // expects well-formed UTF-8, so the cell texts must be that before they get here.
        if (IsControlCodePoint(platform::NextCodePoint(utf8, i))) {
            return true;
        }
    }
    return false;
}

RowProblem Problem(ProblemKind kind, PlanField field, std::vector<std::string> arguments = {})
{
    return {kind, field, std::move(arguments)};
}

// What is wrong with the row's own texts, whatever the devices.
std::optional<RowProblem> CellProblem(const PlanRow& row)
{
    // The first problem found is the one reported: MAC, then the address fields in
    // kPlanAddressFields order, then DHCP.
    const std::string mac = row.Mac();
    if (mac.empty()) {
        return Problem(ProblemKind::NoMac, PlanField::Mac);
    }
    if (HasControlCharacter(mac)) {
        return Problem(ProblemKind::ControlCharacter, PlanField::Mac);
    }
    // Counted in bytes of the local code page, not of UTF-8; the two lengths differ for non-ASCII
    // text.
    if (platform::Utf8ToLocal(mac).size() > kMaxTargetMacLength) {
        return Problem(ProblemKind::MacTooLong, PlanField::Mac,
                       {std::to_string(kMaxTargetMacLength)});
    }
    for (const PlanField field : kPlanAddressFields) {
        const std::optional<std::string>& text = row.Cell(field);
        // An absent cell leaves the device's setting as it is, so there is nothing to check; a
        // present but empty one still goes through the address rule.
        if (!text) {
            continue;
        }
        if (HasControlCharacter(*text)) {
            return Problem(ProblemKind::ControlCharacter, field);
        }
        const std::string local = platform::Utf8ToLocal(*text);
        if (!IsValidAddress(local)) {
            return Problem(ProblemKind::BadAddress, field, {*text});
        }
        // The longest accepted text is one byte shorter than the field size: with a size of 16, 15
        // bytes pass and 16 fail. The message names that lower number.
        if (local.size() >= DeviceInfo::kEditedAddressSize) {
            return Problem(ProblemKind::AddressTooLong, field,
                           {*text, std::to_string(DeviceInfo::kEditedAddressSize - 1)});
        }
    }
    if (const auto& dhcp = row.Cell(PlanField::Dhcp); dhcp && !ParseDhcpWord(*dhcp)) {
        return Problem(ProblemKind::BadDhcp, PlanField::Dhcp, {*dhcp});
    }
    return std::nullopt;
}

// The listed devices by their MAC texts as the list shows them.
class DeviceIndex
{
public:
    explicit DeviceIndex(std::span<const ListedDevice> devices)
    {
        macs.reserve(devices.size());
        for (std::size_t i = 0; i < devices.size(); ++i) {
            // Pushed in device order, so macs[i] belongs to devices[i]; CheckPlan uses that to
            // name devices in its problems.
            macs.push_back(LocalText(devices[i].info.MacAddress()));
            // emplace keeps the first device when two have exactly the same text, so an exact
            // search yields one index at most.
            m_exact.emplace(macs.back(), i);
            m_folded[AsciiFolded(macs.back())].push_back(i);
        }
    }

    // The devices a MAC text names: one, none, or several that match only
    // without regard to letter case.
    std::vector<std::size_t> Find(const std::string& mac) const
    {
        // An exact match wins over folded ones. With "AB:01" and "ab:01" listed, "AB:01" finds the
        // first alone, while "Ab:01" finds both and the row becomes ambiguous.
        if (const auto found = m_exact.find(mac); found != m_exact.end()) {
            return {found->second};
        }
        const auto folded = m_folded.find(AsciiFolded(mac));
        return folded == m_folded.end() ? std::vector<std::size_t>{} : folded->second;
    }

    std::vector<std::string> macs; // UTF-8, by device

private:
    std::unordered_map<std::string, std::size_t> m_exact;
    std::unordered_map<std::string, std::vector<std::size_t>> m_folded;
};

// Marks every undecided row of each group of two or more as in conflict,
// naming the first kNamedOtherLines other rows' lines and how many more there
// are, so that a plan repeating one MAC thousands of times costs linear time,
// memory and output.
void MarkGroups(const std::map<std::string, std::vector<std::size_t>>& groups,
                std::span<const PlanRow> rows, PlanCheck& check, std::vector<bool>& decided,
                ProblemKind kind, PlanField field)
{
    for (const auto& [key, members] : groups) {
        if (members.size() < 2) {
            continue;
        }
        for (const std::size_t i : members) {
            // Decided rows keep their verdict but remain members, so an undecided row still
            // conflicts with them and names their lines.
            if (decided[i]) {
                continue;
            }
            std::vector<std::string> lines;
            for (std::size_t m = 0; m < members.size() && lines.size() < kNamedOtherLines; ++m) {
                if (members[m] != i) {
                    lines.push_back(std::to_string(rows[members[m]].line));
                }
            }
            std::vector<std::string> arguments = {Joined(lines)};
            if (const std::size_t more = members.size() - 1 - lines.size(); more > 0) {
                arguments.push_back(std::to_string(more));
            }
            check.rows[i].status = RowStatus::Conflict;
            check.rows[i].problem = Problem(kind, field, std::move(arguments));
            decided[i] = true;
        }
    }
}

ProblemKind ProblemKindOf(HostAddressFault fault)
{
    switch (fault) {
    case HostAddressFault::Unspecified:
        return ProblemKind::IpUnspecified;
    case HostAddressFault::Loopback:
        return ProblemKind::IpLoopback;
    case HostAddressFault::Multicast:
        return ProblemKind::IpMulticast;
    case HostAddressFault::Broadcast:
        return ProblemKind::IpBroadcast;
    case HostAddressFault::NetworkAddress:
        return ProblemKind::IpNetworkAddress;
    }
    return ProblemKind::BadAddress;
}

// Why the device could not hold the address the row leaves it with, DHCP off.
std::optional<RowProblem> UnusableAddressProblem(const DeviceInfo& target)
{
    if (target.DhcpEnabled()) {
        return std::nullopt;
    }
    const std::string ip = LocalText(target.IpAddress());
    const std::string mask = LocalText(target.SubnetMask());
    const auto ipValue = ParseInetAddr(target.IpAddress());
    const auto maskValue = ParseInetAddr(target.SubnetMask());
    // Text that does not parse gets no verdict here; CheckPlan has already run FirstInvalidAddress
    // on the same record.
    if (!ipValue || !maskValue) {
        return std::nullopt;
    }
    if (const auto fault = HostAddressFaultOf(*ipValue, *maskValue)) {
        return Problem(ProblemKindOf(*fault), PlanField::Ip, {ip, mask});
    }
    return std::nullopt;
}

// A row that would send, with what it does to its device's address.
struct Candidate
{
    std::size_t row = 0;
    std::size_t device = 0;
    std::optional<std::uint32_t> newAddress; // DHCP off and a new address
    bool leavesAddress = false;              // moves off its present address
};

void AddWarnings(RowCheck& row, const ListedDevice& device)
{
    const DeviceInfo& target = row.target;
    if (target.DhcpEnabled()) {
        return;
    }
    // Warnings look at the fields the row changes, so an odd mask or gateway the device already
    // had does not warn by itself when, say, only DHCP is switched off.
    const auto changed = [&row](PlanField field) {
        return std::any_of(row.changes.begin(), row.changes.end(),
                           [field](const FieldChange& change) { return change.field == field; });
    };
    const std::string ip = LocalText(target.IpAddress());
    const std::string mask = LocalText(target.SubnetMask());
    if (changed(PlanField::Mask)) {
        if (const auto maskValue = ParseInetAddr(mask);
            maskValue && !ContiguousPrefixLength(*maskValue)) {
            row.warnings.push_back({WarningKind::MaskNotContiguous, {mask}});
        }
    }
    if (changed(PlanField::Ip) || changed(PlanField::Mask) || changed(PlanField::Gateway)) {
        const std::string gateway = LocalText(target.DefaultGateway());
        const auto ipValue = ParseInetAddr(ip);
        const auto maskValue = ParseInetAddr(mask);
        const auto gatewayValue = ParseInetAddr(gateway);
        if (ipValue && maskValue && gatewayValue && *gatewayValue != 0 &&
            (*ipValue & *maskValue) != (*gatewayValue & *maskValue)) {
            row.warnings.push_back({WarningKind::GatewayOutsideSubnet, {gateway, ip, mask}});
        }
    }
    // Needs a known arrival with a prefix length above 0; otherwise there is no subnet to measure
    // the new address against.
    if (changed(PlanField::Ip) && device.arrival.Known() && device.arrival.prefixLength > 0 &&
        !InSubnetOf(ip, device.arrival)) {
        row.warnings.push_back({WarningKind::LeavesInterfaceSubnet,
                                {platform::Ipv4Text(device.arrival.localAddress),
                                 std::to_string(device.arrival.prefixLength)}});
    }
}

// The device's record with the row's settings written into it.
DeviceInfo TargetOf(const PlanRow& row, const DeviceInfo& current)
{
    // Starts from the device's own record, so settings the row leaves out go into the target
    // unchanged.
    DeviceInfo target = current;
    for (const PlanField field : kPlanAddressFields) {
        if (const std::optional<std::string>& text = row.Cell(field)) {
            target.StoreAddressText(DeviceFieldOf(field), platform::Utf8ToLocal(*text));
        }
    }
    if (const std::optional<std::string>& dhcp = row.Cell(PlanField::Dhcp)) {
        // The dereference relies on CellProblem: a row with any other word is already Invalid and
        // does not reach this function.
        target.SetDhcpEnabled(*ParseDhcpWord(*dhcp));
    }
    return target;
}

std::vector<FieldChange> ChangesOf(const DeviceInfo& current, const DeviceInfo& target)
{
    std::vector<FieldChange> changes;
    for (const PlanField field : kPlanAddressFields) {
        const std::string before = current.AddressText(DeviceFieldOf(field));
        const std::string after = target.AddressText(DeviceFieldOf(field));
        // Compares the stored texts, not the numeric addresses, so another spelling of the same
        // address counts as a change. LocalText is applied only to what is shown.
        if (before != after) {
            changes.push_back({field, LocalText(before), LocalText(after)});
        }
    }
    if (current.DhcpEnabled() != target.DhcpEnabled()) {
        changes.push_back(
            {PlanField::Dhcp, DhcpWord(current.DhcpEnabled()), DhcpWord(target.DhcpEnabled())});
    }
    return changes;
}

// The check as it goes: the rows' results so far and which are decided.
struct Checking
{
    explicit Checking(std::size_t rowCount) : decided(rowCount, false)
    {
        check.rows.resize(rowCount);
    }

    void Decide(std::size_t i, RowStatus status, std::optional<RowProblem> problem)
    {
        check.rows[i].status = status;
        check.rows[i].problem = std::move(problem);
        decided[i] = true;
    }

    PlanCheck check;
    std::vector<bool> decided;
};

// The rows' own texts.
void CheckCells(std::span<const PlanRow> rows, Checking& checking)
{
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (std::optional<RowProblem> problem = CellProblem(rows[i])) {
            checking.Decide(i, RowStatus::Invalid, std::move(problem));
        }
    }
}

// Which devices each row names; a row that names exactly one gets it.
std::vector<std::vector<std::size_t>> MatchDevices(std::span<const PlanRow> rows,
                                                   const DeviceIndex& index, Checking& checking)
{
    std::vector<std::vector<std::size_t>> matches(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!rows[i].Mac().empty()) {
            matches[i] = index.Find(rows[i].Mac());
        }
        if (matches[i].size() == 1) {
            checking.check.rows[i].device = matches[i].front();
        }
    }
    return matches;
}

// Rows that clash among themselves: one device named twice, one address
// given twice (unless the row switches DHCP on, which leaves it unused).
void MarkClashes(std::span<const PlanRow> rows, Checking& checking)
{
    std::map<std::string, std::vector<std::size_t>> byDevice;
    std::map<std::string, std::vector<std::size_t>> byAddress;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::string mac = rows[i].Mac();
        if (!mac.empty()) {
            const auto& device = checking.check.rows[i].device;
            byDevice[device ? "#" + std::to_string(*device) : "=" + mac].push_back(i);
        }
        const std::optional<std::string>& ip = rows[i].Cell(PlanField::Ip);
        const std::optional<std::string>& dhcp = rows[i].Cell(PlanField::Dhcp);
        const bool dhcpOn = dhcp && ParseDhcpWord(*dhcp).value_or(false);
        if (ip && !dhcpOn && IsValidAddress(platform::Utf8ToLocal(*ip))) {
            if (const auto address = HeldAddressValue(platform::Utf8ToLocal(*ip))) {
                byAddress[std::to_string(*address)].push_back(i);
            }
        }
    }
    MarkGroups(byDevice, rows, checking.check, checking.decided, ProblemKind::MacTwice,
               PlanField::Mac);
    MarkGroups(byAddress, rows, checking.check, checking.decided, ProblemKind::IpTwice,
               PlanField::Ip);
}

// One undecided row against the one device it names: unchanged, invalid,
// in conflict, or ready to send (then the candidate it makes).
std::optional<Candidate> CheckAgainstDevice(std::size_t i, const PlanRow& planRow, std::size_t d,
                                            const ListedDevice& device, Checking& checking)
{
    if (device.macConflict) {
        checking.Decide(i, RowStatus::Conflict, Problem(ProblemKind::MacConflict, PlanField::Mac));
        return std::nullopt;
    }
    RowCheck& row = checking.check.rows[i];
    row.target = TargetOf(planRow, device.info);
    const bool finalDhcp = row.target.DhcpEnabled();
    std::vector<FieldChange> changes = ChangesOf(device.info, row.target);
    const bool dhcpChanges = device.info.DhcpEnabled() != finalDhcp;
    if (!dhcpChanges && (finalDhcp || changes.empty())) {
        // With DHCP on the addresses are the DHCP server's business.
        if (!changes.empty()) {
            row.warnings.push_back({WarningKind::DhcpKeepsAddresses, {}});
        }
        checking.Decide(i, RowStatus::Unchanged, std::nullopt);
        return std::nullopt;
    }
    // The device's own addresses go back too, so they must pass the same rule.
    const AddressTexts texts = ReadAddressTexts(row.target);
    if (const auto invalid = FirstInvalidAddress(texts)) {
        checking.Decide(i, RowStatus::Invalid,
                        Problem(ProblemKind::DeviceAddressBad, kPlanAddressFields[*invalid],
                                {LocalText(texts[*invalid])}));
        return std::nullopt;
    }
    if (std::optional<RowProblem> problem = UnusableAddressProblem(row.target)) {
        checking.Decide(i, RowStatus::Invalid, std::move(problem));
        return std::nullopt;
    }
    row.changes = std::move(changes);
    row.status = RowStatus::Ready;
    Candidate candidate{i, d, std::nullopt, false};
    const auto present = HeldAddressValue(device.info.IpAddress());
    if (finalDhcp) {
        candidate.leavesAddress = present.has_value();
    } else if (const auto next = HeldAddressValue(row.target.IpAddress()); next != present) {
        candidate.newAddress = next;
        candidate.leavesAddress = present.has_value();
    }
    return candidate;
}

// Every undecided row against the devices: not found, ambiguous, or checked
// against its one device.
std::vector<Candidate> CheckAgainstDevices(std::span<const PlanRow> rows,
                                           std::span<const ListedDevice> devices,
                                           const DeviceIndex& index,
                                           const std::vector<std::vector<std::size_t>>& matches,
                                           Checking& checking)
{
    std::vector<Candidate> candidates;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (checking.decided[i]) {
            continue;
        }
        if (matches[i].empty()) {
            checking.Decide(i, RowStatus::NotFound, std::nullopt);
            continue;
        }
        if (matches[i].size() > 1) {
            std::vector<std::string> macs;
            for (const std::size_t d : matches[i]) {
                macs.push_back(index.macs[d]);
            }
            checking.Decide(i, RowStatus::Invalid,
                            Problem(ProblemKind::MacAmbiguous, PlanField::Mac, {Joined(macs)}));
            continue;
        }
        const std::size_t d = matches[i].front();
        if (std::optional<Candidate> candidate =
                CheckAgainstDevice(i, rows[i], d, devices[d], checking)) {
            candidates.push_back(*candidate);
        }
    }
    return candidates;
}

// A new address another listed device holds, unless the plan moves that
// device away. A row that cannot go out moves nothing, so its device's
// address may block another row in turn: repeat until nothing changes.
void MarkHeldAddresses(std::span<const ListedDevice> devices, const DeviceIndex& index,
                       const std::vector<Candidate>& candidates, PlanCheck& check)
{
    std::unordered_map<std::uint32_t, std::vector<std::size_t>> holders;
    for (std::size_t d = 0; d < devices.size(); ++d) {
        if (const auto address = HeldAddressValue(devices[d].info.IpAddress())) {
            holders[*address].push_back(d);
        }
    }
    for (bool changed = true; changed;) {
        changed = false;
        std::vector<bool> moved(devices.size(), false);
        for (const Candidate& candidate : candidates) {
            if (check.rows[candidate.row].status == RowStatus::Ready && candidate.leavesAddress) {
                moved[candidate.device] = true;
            }
        }
        for (const Candidate& candidate : candidates) {
            RowCheck& row = check.rows[candidate.row];
            if (row.status != RowStatus::Ready || !candidate.newAddress) {
                continue;
            }
            const auto found = holders.find(*candidate.newAddress);
            if (found == holders.end()) {
                continue;
            }
            std::vector<std::string> staying;
            for (const std::size_t d : found->second) {
                if (d != candidate.device && !moved[d]) {
                    staying.push_back(index.macs[d]);
                }
            }
            if (!staying.empty()) {
                row.status = RowStatus::Conflict;
                row.problem = Problem(ProblemKind::IpHeld, PlanField::Ip, {Joined(staying)});
                row.changes.clear();
                changed = true;
            }
        }
    }
}

// The warnings of every row that is still ready to go out.
void AddReadyRowWarnings(const std::vector<Candidate>& candidates,
                         std::span<const ListedDevice> devices, PlanCheck& check)
{
    for (const Candidate& candidate : candidates) {
        RowCheck& row = check.rows[candidate.row];
        if (row.status == RowStatus::Ready) {
            AddWarnings(row, devices[candidate.device]);
        }
    }
}

} // namespace

std::size_t PlanCheck::Count(RowStatus status) const
{
    return static_cast<std::size_t>(std::count_if(
        rows.begin(), rows.end(), [status](const RowCheck& row) { return row.status == status; }));
}

bool PlanCheck::Blocked() const
{
    // NotFound rows do not block: the rest of the plan can go out without them.
    return Count(RowStatus::Invalid) > 0 || Count(RowStatus::Conflict) > 0;
}

std::optional<bool> ParseDhcpWord(std::string_view text)
{
    // Only letter case is forgiven: "ON" is true, but "on " with a space and an empty text give
    // nullopt.
    const std::string word = AsciiFolded(text);
    if (word == "on" || word == "true" || word == "1") {
        return true;
    }
    if (word == "off" || word == "false" || word == "0") {
        return false;
    }
    return std::nullopt;
}

PlanCheck CheckPlan(std::span<const PlanRow> rows, std::span<const ListedDevice> devices)
{
    Checking checking(rows.size());
    CheckCells(rows, checking);
    const DeviceIndex index(devices);
    const std::vector<std::vector<std::size_t>> matches = MatchDevices(rows, index, checking);
    MarkClashes(rows, checking);
    const std::vector<Candidate> candidates =
        CheckAgainstDevices(rows, devices, index, matches, checking);
    MarkHeldAddresses(devices, index, candidates, checking.check);
    AddReadyRowWarnings(candidates, devices, checking.check);
    return std::move(checking.check);
}

} // namespace ostrell
