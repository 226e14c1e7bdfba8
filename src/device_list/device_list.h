// The rows of the device list without any user interface: the cell texts and
// entry of every row, the merge of search results, the stale/delete/renumber
// pass that starts a search, and sorting. A view model wraps it and learns of
// every change through DeviceListObserver.
#pragma once

#include "addressing/held_addresses.h"
#include "device_list/cell_texts.h"
#include "device_list/device_list_entry.h"
#include "device_list/row_ids.h"
#include "device_list/row_sequence.h"
#include "device_list/site_answer.h"
#include "device_list/sort_direction.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace ostrell {

// The most rows the list holds when it lists the devices of every site
// together. A local search needs no bound of the list's own: it keeps at
// most kSearchRecordBound devices (discovery/search.h).
inline constexpr int kSiteListRowBound = 100000;

// Told about row changes in the order a Qt item model needs them: "before"
// calls precede the change, "after" calls follow it. Rows are indices.
class DeviceListObserver
{
public:
    virtual ~DeviceListObserver() = default;
    virtual void BeforeRowsRemoved(int /*first*/, int /*last*/) {}
    virtual void AfterRowsRemoved() {}
    virtual void BeforeRowsAppended(int /*first*/, int /*last*/) {}
    virtual void AfterRowsAppended() {}
    // Cell texts or states of rows first..last changed in place.
    virtual void RowsChanged(int /*first*/, int /*last*/) {}
    virtual void BeforeRowsReordered() {}
    // formerRow[newRow] is the index the row had before the sort.
    virtual void AfterRowsReordered(const std::vector<int>& /*formerRow*/) {}
};

// The WrongSubnet and AddressConflict marks of the rows are at all times
// what AddressMarks gives for the rows as they stand (Stale rows have not
// answered); a change of K rows works out only their marks and those of the
// rows that share an address with them, so a live update costs about K, not
// the length of the list.
// A device of a site as the console last heard of it: present or gone,
// with the marks the site's own picture gives it.
struct SiteListDevice
{
    std::string site;
    DeviceInfo device;
    bool present = true;
    DeviceMarks marks;
    // Its picture's number for this device as it is: the same nonzero
    // number, the same record and presence (its marks come from its site
    // too, and may differ); no two devices share one. 0: not known.
    std::uint64_t revision = 0;
};

// The devices of one site among those ApplySiteDevices is given: the run
// [first, first + count), in an order of their own that only a new
// revision changes. The same nonzero revision as in an earlier call: the
// same devices in the same order, with the same marks. 0: not known.
struct SiteListPart
{
    std::string_view site;
    std::uint64_t revision = 0;
    std::size_t first = 0;
    std::size_t count = 0;
};

class DeviceList
{
public:
    // The observer is not owned and must outlive the list or be reset first.
    void SetObserver(DeviceListObserver* observer) { m_observer = observer; }

    int rowCount() const { return static_cast<int>(m_rows.size()); }
    const std::string& cell(int row, Column column) const;
    const DeviceListEntry& entry(int row) const { return At(row).entry; }
    RowState state(int row) const { return entry(row).state; }
    RowColour stateColour(int row) const { return StateColour(state(row)); }
    const DeviceMarks& marks(int row) const { return entry(row).marks; }
    const SortState& sortState() const { return m_sort; }

    // The pass at the start of a search: rows already Stale are deleted, every
    // other row turns Stale, and the rows are numbered 1, 2, ... from the top.
    void BeginSearch();

    // Confirms the row whose shown IP and MAC texts equal the device's (it turns
    // Current, keeping its cells and record) or appends a row for the device:
    // New when an earlier search had found devices, else Current. Either way
    // the row takes `arrival`. Returns the index of the row confirmed or
    // appended, -1 when the row bound left the device out. The address marks
    // follow (see the class comment).
    int MergeDevice(const DeviceInfo& device, bool anySuccessfulSearchBefore,
                    ReplyArrival arrival = {});

    // A whole search result, as MergeDevice on each device in turn would leave
    // the list, told to the observer as one append and the rows that changed
    // (confirmed, or their marks), each run of neighbours as one change; so a
    // view hears of about as many rows as the result holds, wherever they
    // are in the list. `arrivals` holds one entry per
    // device, or none when the search did not say. Returns how many devices
    // got no row for the row bound (each row key once).
    std::size_t MergeDevices(std::span<const DeviceInfo> devices, bool anySuccessfulSearchBefore,
                             std::span<const ReplyArrival> arrivals = {});
    // The same for a search result as the engine gives it, with the
    // MacConflict marks it tells (MarkMacConflicts).
    std::size_t MergeFound(std::span<const FoundDevice> found, bool anySuccessfulSearchBefore);

    // The list as the sites' rows: one row per site and MAC text, showing
    // the device as last heard. A present device that gets its row after an
    // earlier look is New (red) until the next look, one that is gone is
    // Stale (grey) and stays listed; rows of devices no longer in `devices`
    // go. The marks are the devices' own (a site's address conflicts are
    // the site's, never across sites), with the device's standing answer
    // mark from `answers` when it has one. Rows beyond the row bound are
    // left out; returns how many.
    std::size_t ApplySiteDevices(std::span<const SiteListDevice> devices, bool anyLookBefore,
                                 const SiteAnswerMarks& answers = {});
    // The same with the devices' sites, each once, in the order of the
    // devices (the whole span in all): the rows of a site whose revision is
    // the one they were made from are left as they are, unread, and a row
    // whose device keeps its revision is not compared with it. Parts that do
    // not cover the devices so are ignored. An answer that changed since is
    // the caller's to have set on its row (SetRowMark, ClearRowMark), which
    // has that site's rows looked at in full.
    std::size_t ApplySiteDevices(std::span<const SiteListDevice> devices,
                                 std::span<const SiteListPart> sites, bool anyLookBefore,
                                 const SiteAnswerMarks& answers = {});
    // A fresh look at the sites: New rows turn Current.
    void BeginSiteLook();
    // A sort by the rows' site, as a column's sort (New rows stay where they
    // are); the click rule of the columns, and the direction it chose.
    void SortBySite(bool ascending);
    bool SortBySiteClick();

    // The most rows a merge may leave in the list: a device it would append
    // beyond them gets no row, while listed rows are still confirmed. Rows
    // already listed stay when the bound is lowered. No bound unless set.
    void SetRowBound(int bound) { m_rowBound = bound; }
    int rowBound() const { return m_rowBound; }

    // Sets or clears one mark of one row, for marks that come from elsewhere
    // than the rows themselves.
    void SetRowMark(int row, DeviceMark mark);
    void ClearRowMark(int row, MarkKind kind);
    // After a merge: the MacConflict mark on every row whose device's raw MAC
    // text is among `macs` (those the search heard in two ways), taken off
    // every other row that answered the latest search. A Stale row keeps
    // what the search that last heard it found.
    void MarkMacConflicts(std::span<const std::string> macs);
    // Whether the row's device may not be sent commands (a MacConflict mark).
    bool HasMacConflict(int row) const;

    // The IP text and MAC text of every row, in list order: the addresses
    // the listed devices hold.
    std::vector<HeldAddress> HeldAddresses() const;

    // Stable sort by one column with its comparison; records column and
    // direction. Row numbers move with their rows. New rows, level with every
    // row, stay where they are.
    void SortByColumn(Column column, bool ascending);

    // A click on a column header: sorts by it in the direction the click rule
    // chooses and returns that direction.
    bool SortByHeaderClick(Column column);

    // Records of the given rows that are not Stale, in list order (top first):
    // what the configuration dialog is opened with.
    std::vector<DeviceInfo> ModifiableDevices(const std::vector<int>& rows) const;

private:
    struct Row
    {
        // The sites' rows: the row's site (m_siteSlots), its device's place
        // in that site's part and revision when last applied (0: unknown).
        // First, as the sites' pass reads little else of most rows.
        std::uint32_t siteSlot = kNoSiteSlot;
        std::uint32_t placeInSite = 0;
        std::uint64_t revision = 0;
        std::array<std::string, kColumnCount> cells;
        DeviceListEntry entry;
        // The address the IP cell names (HeldAddressValue), 0 for none.
        std::uint32_t heldAddress = 0;
        int id = -1; // in the indexes
    };

public:
    // The rows as they are, to be put back when a search that BeginSearch
    // prepared for never started.
    struct Snapshot
    {
        RowSequence<Row> rows;
    };
    Snapshot Rows() const { return {m_rows}; }
    void RestoreRows(Snapshot snapshot);

private:
    static constexpr std::uint32_t kNoSiteSlot = std::numeric_limits<std::uint32_t>::max();
    // A site the rows have named, with the revision all of its rows were
    // last made from; 0 when they are not all known to be (rows changed by
    // other means, or some of its devices left out by the row bound).
    struct SiteSlot
    {
        std::string name;
        std::uint64_t revision = 0;
    };
    std::uint32_t SiteSlotOf(std::string_view site);
    // After any change of rows but the sites' own pass: no site's rows are
    // trusted to be as their revision says.
    void ForgetSiteRevisions();
    // After a change of one row by other means: only its site's rows.
    void ForgetSiteRevisionOf(int row);

    std::size_t Index(int row) const { return static_cast<std::size_t>(row); }
    Row& At(int row) { return m_rows.at(Index(row)); }
    const Row& At(int row) const { return m_rows.at(Index(row)); }
    void RemoveRows(int first, int last);
    // MergeDevices over `count` devices, the i-th given by deviceAt(i).
    template <typename DeviceAt>
    std::size_t MergeAll(std::size_t count, DeviceAt deviceAt, bool anySuccessfulSearchBefore,
                         std::span<const ReplyArrival> arrivals);
    static void FillRow(Row& row, const DeviceInfo& device, int index,
                        bool anySuccessfulSearchBefore, ReplyArrival arrival);
    void ReserveRows(std::size_t count);
    // The IP and MAC texts of a row about to be appended.
    struct RowTexts
    {
        std::string ip;
        std::string mac;
    };
    // The first row showing these IP and MAC texts, or -1; rows from
    // rowCount() on are those about to be appended, `coming`.
    int FindRow(const std::string& ip, const std::string& mac,
                std::span<const RowTexts> coming = {});
    static std::string RowKey(const std::string& ip, const std::string& mac);

    // The indexes below; rebuilt from the rows after RestoreRows.
    void EnsureIndexes();
    // Puts a row (given its id) into the indexes, among the holders of its
    // address when it has `answered`; UnindexRow takes a row out before it is
    // deleted.
    void IndexRow(int row, bool answered);
    void IndexRowBeyondKey(int row, bool answered);
    void UnindexRow(int row);
    void AddHolder(const Row& row);
    void ReserveIndexes(std::size_t rows);
    int RowOf(int id) const;
    static std::size_t KeyHash(std::string_view ip, std::string_view mac);
    // Turns the row Current; true when it had been Stale, so that it now
    // holds its address among the answered rows.
    bool MarkAnswered(int row);
    // After rows changed in place or were added: the WrongSubnet mark of
    // each of `touched`, and the AddressConflict marks of every row that
    // holds one of `joined` (addresses that gained an answered holder). Adds
    // the rows whose marks changed to `changed`.
    void RefreshAddressMarks(std::span<const int> touched, std::span<const std::uint32_t> joined,
                             std::vector<int>& changed);
    // The AddressConflict marks of the rows holding `address`; adds the rows
    // whose marks changed to `changed`.
    void RefreshConflicts(std::uint32_t address, std::vector<int>& changed);
    // After a sort: each id's new place, and the conflict texts of the
    // shared addresses in the rows' new order.
    void RemapIndexes(const std::vector<int>& formerRow);
    // A sort's rows: every row but the New ones, which keep their places;
    // then `sorted` (those rows in their new order) put into `slots`, the
    // places they held.
    std::vector<int> SortableRows() const;
    void PlaceSorted(const std::vector<int>& slots, const std::vector<int>& sorted);
    // Tells the observer of the changed rows (in any order, repeats
    // allowed), each run of neighbours as one change.
    void ReportChanged(std::vector<int>& rows);

    RowSequence<Row> m_rows;
    // Every row has an id while it is listed (Row::id), so that sorts and
    // deletions move no entry of the indexes; m_rowOfId gives each id's
    // place, -1 once its row is deleted.
    std::vector<int> m_rowOfId;
    // The rows of each (IP, MAC) text pair by the pair's hash, so that a
    // merge does not scan the list.
    std::unordered_map<std::size_t, RowIds> m_idsByKey;
    // The answered rows holding each address, and the addresses two or more
    // of them hold.
    std::unordered_map<std::uint32_t, RowIds> m_holders;
    std::unordered_set<std::uint32_t> m_sharedAddresses;
    // The rows of each raw MAC text by its hash, letter case ignored (mac_text).
    std::unordered_map<std::size_t, RowIds> m_idsByMac;
    // The rows with a MacConflict mark.
    std::vector<int> m_macConflictIds;
    bool m_indexesValid = true;
    int m_rowBound = std::numeric_limits<int>::max();
    SortState m_sort;
    std::vector<SiteSlot> m_siteSlots;
    std::map<std::string, std::uint32_t, std::less<>> m_siteSlotOfName;
    DeviceListObserver* m_observer = nullptr;
    DeviceListObserver m_noObserver;
};

} // namespace ostrell
