// How long the main window's thread is busy with a search result: OnSearchDone
// into an empty list, into a list that already holds all of them, and the
// repaint that follows; for the usual 512 devices and for a result that fills
// the search bound. With the full list also a header sort by IP address, by
// name and by number (with and without the repaint), a scroll to the bottom,
// and the memory the rows take. Offscreen; the search itself is a stand-in,
// nothing is sent.
#include "discovery/device_info.h"
#include "discovery/search.h"
#include "main_window/device_table_model.h"
#include "main_window/vandrel_dlg.h"
#include "process_figures.h"
#include "stand_in_window_services.h"

#include <QApplication>
#include <QCoreApplication>
#include <QScrollBar>
#include <QTableView>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <malloc.h>
#include <string>
#include <vector>

namespace {

constexpr int kRounds = 9;

std::vector<ostrell::FoundDevice> Records(int count)
{
    std::vector<ostrell::FoundDevice> found(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        ostrell::DeviceInfo device;
        // Names and serial numbers out of address order, so sorts move rows.
        const int k = (i * 211) % count;
        device.SetDeviceNameBytes("camera " + std::to_string(k));
        device.SetDeviceModel("OS-N100");
        device.SetSerialNumber("OSN" + std::to_string(2026000000 + k));
        device.SetFirmwareVersion(203);
        device.SetIpAddress("198.18." + std::to_string(1 + i / 250) + "." +
                            std::to_string(i % 250));
        device.SetSubnetMask("255.255.0.0");
        device.SetDefaultGateway("198.18.0.1");
        char mac[24];
        std::snprintf(mac, sizeof mac, "00:11:22:33:%02X:%02X", (i >> 8) & 0xFF, i & 0xFF);
        device.SetMacAddress(mac);
        device.SetWebPort(80);
        device.SetDataPort(8000);
        found[static_cast<std::size_t>(i)].device = device;
    }
    return found;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double Ms(std::chrono::steady_clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

// The time of `work` alone and with the repaint that follows it.
struct Timing
{
    std::vector<double> call;
    std::vector<double> withRepaint;

    void Measure(const std::function<void()>& work)
    {
        const auto start = std::chrono::steady_clock::now();
        work();
        const auto called = std::chrono::steady_clock::now();
        QCoreApplication::processEvents();
        const auto painted = std::chrono::steady_clock::now();
        call.push_back(Ms(called - start));
        withRepaint.push_back(Ms(painted - start));
    }

    void Print(const char* what) const
    {
        std::printf("  %-30s %8.2f ms, with the repaint %8.2f ms\n", what, Median(call),
                    Median(withRepaint));
    }
};

void RunFor(int count, bool withSorts)
{
    const std::vector<ostrell::FoundDevice> records = Records(count);
    Timing empty;
    Timing full;
    Timing byAddress;
    Timing byName;
    Timing byNumber;
    Timing scroll;
    std::vector<double> rowsKib;
    for (int round = 0; round < kRounds; ++round) {
        ostrell::CVandrelDlg window(ostrell::bench::StandInWindowServices(), nullptr);
        window.show();
        QCoreApplication::processEvents();
        empty.Measure([&] { window.OnSearchDone(records); });
        full.Measure([&] { window.OnSearchDone(records); });
        if (!withSorts) {
            continue;
        }
        byAddress.Measure(
            [&] { window.OnColumnClick(ostrell::ColumnIndex(ostrell::Column::IpAddress)); });
        byName.Measure([&] { window.OnColumnClick(1); });
        byNumber.Measure(
            [&] { window.OnColumnClick(ostrell::ColumnIndex(ostrell::Column::Number)); });
        auto* view = window.findChild<QTableView*>(QStringLiteral("deviceList"));
        scroll.Measure(
            [&] { view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum()); });
    }
    {
        // Memory on its own, from a heap handed back to the system first.
        ostrell::CVandrelDlg window(ostrell::bench::StandInWindowServices(), nullptr);
        window.show();
        QCoreApplication::processEvents();
        malloc_trim(0);
        const long before = ostrell::bench::ReadProcessFigures().residentKiB;
        window.OnSearchDone(records);
        QCoreApplication::processEvents();
        rowsKib.push_back(
            static_cast<double>(ostrell::bench::ReadProcessFigures().residentKiB - before));
    }
    std::printf("OnSearchDone with %d devices, median of %d rounds (offscreen):\n", count, kRounds);
    empty.Print("into an empty list:");
    full.Print("into a list of all of them:");
    if (withSorts) {
        byAddress.Print("header sort by IP address:");
        byName.Print("header sort by device name:");
        byNumber.Print("header sort by number:");
        scroll.Print("scroll to the last row:");
    }
    std::printf("  memory of the list (resident, after the first result and its repaint): "
                "%.0f KiB\n",
                Median(rowsKib));
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    RunFor(512, false);
    RunFor(static_cast<int>(ostrell::kSearchRecordBound), true);
    return 0;
}
