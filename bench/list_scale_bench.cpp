// The GUI thread's time for the list pane's work (the list, its model, the
// filter between them and the table, offscreen) at the local search's bound
// and at the sites' bound: the first full picture, the stale pass, a live
// update of 1,000 changed rows spread over the list (with and without a
// filter typed), 1,000 rows appended, a header sort by every column, a
// filter typed (then a sort and the stale pass under it) and cleared, and
// the memory the rows take. Each figure is
// wall-clock time of the call and of the call with the repaint that
// follows, and the thread's own CPU time for both (on a loaded machine it
// leaves out the time the thread waited for a processor). Nothing is sent.
//
//   list_scale_bench [ROWS...]   (default: the two bounds)
#include "device_list/device_list.h"
#include "device_list/device_list_columns.h"
#include "discovery/device_info.h"
#include "discovery/search.h"
#include "main_window/device_list_pane.h"
#include "main_window/device_table_model.h"
#include "process_figures.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <malloc.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using ostrell::DeviceInfo;
using ostrell::ReplyArrival;

constexpr int kChangedRows = 1000;

// Devices on 10.0.0.0/8 in scrambled order, so that sorts move rows; every
// 100th shares its address with another device and every 50th lies off the
// subnet it answered on, so that the marks have work to do.
struct Devices
{
    std::vector<DeviceInfo> records;
    std::vector<ReplyArrival> arrivals;
};

Devices MakeDevices(int count, int firstKey = 0)
{
    Devices devices;
    devices.records.reserve(static_cast<std::size_t>(count));
    devices.arrivals.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const int key = firstKey + i;
        const int k = (key * 211) % 1000003;
        DeviceInfo device;
        device.SetDeviceNameBytes("camera " + std::to_string(k));
        device.SetDeviceModel("OS-N" + std::to_string(100 + k % 7));
        device.SetSerialNumber("OSN" + std::to_string(2026000000 + k));
        device.SetFirmwareVersion(static_cast<std::uint32_t>(200 + k % 13));
        device.SetReleaseDate("2026-0" + std::to_string(1 + k % 9) + "-1" + std::to_string(k % 10));
        const int host = key % 100 == 99 ? key - 1 : key;
        device.SetIpAddress("10." + std::to_string(host / 65536) + "." +
                            std::to_string(host / 256 % 256) + "." + std::to_string(host % 256));
        device.SetSubnetMask("255.0.0.0");
        device.SetDefaultGateway("10.0.0.1");
        device.SetPrimaryDns("10.0.0.2");
        device.SetSecondaryDns("10.0.0.3");
        char mac[24];
        std::snprintf(mac, sizeof mac, "02:4F:%02X:%02X:%02X:%02X", (key >> 24) & 0xFF,
                      (key >> 16) & 0xFF, (key >> 8) & 0xFF, key & 0xFF);
        device.SetMacAddress(mac);
        device.SetWebPort(static_cast<std::uint16_t>(80 + k % 3));
        device.SetDataPort(8000);
        devices.records.push_back(device);
        // 10.0.0.1/8, or 192.168.1.1/24 for the ones off their subnet.
        devices.arrivals.push_back(key % 50 == 7 ? ReplyArrival{0xC0A80101, 24}
                                                 : ReplyArrival{0x0A000001, 8});
    }
    return devices;
}

// Every `stride`-th device of `all` from `first` on, kChangedRows of them.
Devices Spread(const Devices& all, std::size_t first)
{
    Devices picked;
    const std::size_t stride = std::max<std::size_t>(1, all.records.size() / kChangedRows);
    for (std::size_t i = first; i < all.records.size() && picked.records.size() < kChangedRows;
         i += stride) {
        picked.records.push_back(all.records[i]);
        picked.arrivals.push_back(all.arrivals[i]);
    }
    return picked;
}

double ThreadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

double Ms(std::chrono::steady_clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

// The time of one piece of work alone and with the repaint that follows it.
struct Timing
{
    std::vector<double> call;
    std::vector<double> withRepaint;
    std::vector<double> cpuWithRepaint;

    void Measure(const std::function<void()>& work)
    {
        const double cpuStart = ThreadCpuMs();
        const auto start = std::chrono::steady_clock::now();
        work();
        const auto called = std::chrono::steady_clock::now();
        QCoreApplication::processEvents();
        const auto painted = std::chrono::steady_clock::now();
        cpuWithRepaint.push_back(ThreadCpuMs() - cpuStart);
        call.push_back(Ms(called - start));
        withRepaint.push_back(Ms(painted - start));
    }

    void Print(const char* what) const
    {
        std::printf("  %-44s %8.2f ms, with the repaint %8.2f ms (CPU %8.2f ms)\n", what,
                    Median(call), Median(withRepaint), Median(cpuWithRepaint));
    }
};

// The pane as the window shows it, offscreen.
std::unique_ptr<ostrell::DeviceListPane> ShownPane()
{
    auto pane = std::make_unique<ostrell::DeviceListPane>();
    pane->resize(1200, 700);
    pane->show();
    QCoreApplication::processEvents();
    return pane;
}

ostrell::DeviceList& ListOf(ostrell::DeviceListPane& pane)
{
    return pane.model().list();
}

void RunFor(int count)
{
    const int rounds = count > 20000 ? 5 : 9;
    const Devices all = MakeDevices(count);
    // Two sets of rows, so that the second update still finds Stale rows to
    // confirm (another stale pass would delete the rest).
    const Devices changed = Spread(all, 0);
    const Devices changedLater = Spread(all, 1);
    const Devices extra = MakeDevices(kChangedRows, count);
    const Devices allButExtra{{all.records.begin(), all.records.end() - kChangedRows},
                              {all.arrivals.begin(), all.arrivals.end() - kChangedRows}};

    Timing firstPicture;
    Timing stalePass;
    Timing liveUpdate;
    Timing liveUpdateFiltered;
    Timing appended;
    Timing filterTyped;
    Timing filterCleared;
    Timing sortFiltered;
    Timing stalePassFiltered;
    Timing stalePassRemoving;
    std::vector<Timing> sorts(static_cast<std::size_t>(ostrell::kColumnCount));
    std::vector<double> residentKiB;
    for (int round = 0; round < rounds; ++round) {
        {
            std::unique_ptr<ostrell::DeviceListPane> pane = ShownPane();
            malloc_trim(0);
            const long before = ostrell::bench::ReadProcessFigures().residentKiB;
            firstPicture.Measure(
                [&] { ListOf(*pane).MergeDevices(all.records, false, all.arrivals); });
            residentKiB.push_back(
                static_cast<double>(ostrell::bench::ReadProcessFigures().residentKiB - before));
            stalePass.Measure([&] { ListOf(*pane).BeginSearch(); });
            // A running search's tick that confirms rows all over the list.
            liveUpdate.Measure(
                [&] { ListOf(*pane).MergeDevices(changed.records, true, changed.arrivals); });
            pane->filterEdit()->setText(QStringLiteral("camera 1"));
            QCoreApplication::processEvents();
            liveUpdateFiltered.Measure([&] {
                ListOf(*pane).MergeDevices(changedLater.records, true, changedLater.arrivals);
            });
            pane->filterEdit()->clear();
            QCoreApplication::processEvents();
            for (int section = 0; section < ostrell::kColumnCount; ++section) {
                sorts[static_cast<std::size_t>(section)].Measure(
                    [&] { pane->SortByHeaderClick(section); });
            }
            filterTyped.Measure(
                [&] { pane->filterEdit()->setText(QStringLiteral("camera 4711")); });
            sortFiltered.Measure([&] {
                pane->SortByHeaderClick(ostrell::ColumnIndex(ostrell::Column::DeviceName));
            });
            stalePassFiltered.Measure([&] { ListOf(*pane).BeginSearch(); });
            filterCleared.Measure([&] { pane->filterEdit()->clear(); });
        }
        {
            // The rows of the filtered stale pass below, without the filter.
            std::unique_ptr<ostrell::DeviceListPane> pane = ShownPane();
            ListOf(*pane).MergeDevices(all.records, false, all.arrivals);
            ListOf(*pane).BeginSearch();
            ListOf(*pane).MergeDevices(changed.records, true, changed.arrivals);
            ListOf(*pane).MergeDevices(changedLater.records, true, changedLater.arrivals);
            QCoreApplication::processEvents();
            stalePassRemoving.Measure([&] { ListOf(*pane).BeginSearch(); });
        }
        {
            std::unique_ptr<ostrell::DeviceListPane> pane = ShownPane();
            ListOf(*pane).MergeDevices(allButExtra.records, false, allButExtra.arrivals);
            QCoreApplication::processEvents();
            appended.Measure(
                [&] { ListOf(*pane).MergeDevices(extra.records, true, extra.arrivals); });
        }
    }

    std::printf("list pane with %d rows, median of %d rounds (offscreen):\n", count, rounds);
    firstPicture.Print("every row into an empty list:");
    stalePass.Print("stale pass (Search pressed):");
    liveUpdate.Print("live update, 1,000 rows over the list:");
    liveUpdateFiltered.Print("... with a filter typed:");
    appended.Print("1,000 rows appended:");
    std::vector<double> sortMedians;
    double slowest = 0;
    int slowestSection = 0;
    for (int section = 0; section < ostrell::kColumnCount; ++section) {
        const double median = Median(sorts[static_cast<std::size_t>(section)].withRepaint);
        sortMedians.push_back(median);
        if (median > slowest) {
            slowest = median;
            slowestSection = section;
        }
    }
    const auto sortBy = [&sorts](ostrell::Column column) -> const Timing& {
        return sorts[static_cast<std::size_t>(ostrell::ColumnIndex(column))];
    };
    sortBy(ostrell::Column::IpAddress).Print("header sort by IP address:");
    sortBy(ostrell::Column::DeviceName).Print("header sort by device name:");
    sortBy(ostrell::Column::Number).Print("header sort by number:");
    std::printf("  header sort, every column with the repaint: median %.2f ms, slowest %.2f ms "
                "(column %d)\n",
                Median(sortMedians), slowest, slowestSection);
    filterTyped.Print("filter typed:");
    sortFiltered.Print("... then a header sort by device name:");
    stalePassFiltered.Print("... then the stale pass:");
    stalePassRemoving.Print("the same stale pass without a filter:");
    filterCleared.Print("filter cleared:");
    std::printf("  memory of the rows (resident, after the first picture): %.0f KiB\n",
                Median(residentKiB));
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i) {
        counts.push_back(std::atoi(argv[i]));
    }
    if (counts.empty()) {
        counts = {static_cast<int>(ostrell::kSearchRecordBound), ostrell::kSiteListRowBound};
    }
    for (const int count : counts) {
        if (count <= kChangedRows) {
            std::fprintf(stderr, "list_scale_bench: a count above %d rows\n", kChangedRows);
            return 2;
        }
        RunFor(count);
    }
    std::printf("peak resident: %ld KiB\n", ostrell::bench::ReadProcessFigures().peakResidentKiB);
    return 0;
}
