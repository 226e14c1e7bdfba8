// Figures for the device list's own work with a full search result of 512
// devices: merging into an empty and into a full list, the stale pass, and a
// sort with each of the three comparisons. Prints the median of several runs.
#include "i18n/lang.h"
#include "main_window/device_list.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

using ostrell::Column;
using ostrell::DeviceInfo;
using ostrell::DeviceList;

constexpr int kDevices = 512;
constexpr int kRuns = 15;

std::vector<DeviceInfo> MakeDevices()
{
    std::vector<DeviceInfo> devices;
    for (int i = 0; i < kDevices; ++i) {
        DeviceInfo device;
        // Scrambled so that sorting has real work to do.
        const int k = (i * 211) % kDevices;
        device.SetDeviceNameBytes("Camera " + std::to_string(k));
        device.SetDeviceModel("VX-" + std::to_string(k % 7));
        device.SetSerialNumber("SN" + std::to_string(100000 + k));
        device.SetIpAddress("10.0." + std::to_string(k / 250) + "." + std::to_string(k % 250 + 1));
        device.SetSubnetMask("255.255.0.0");
        device.SetDefaultGateway("10.0.0.1");
        device.SetMacAddress("02:00:00:00:" + std::to_string(k / 256) + ":" +
                             std::to_string(k % 256));
        device.SetFirmwareVersion(static_cast<std::uint32_t>(k));
        devices.push_back(device);
    }
    return devices;
}

// Runs `setup` (not timed) and `work` (timed) kRuns times; median in microseconds.
double MedianMicros(const std::function<void()>& setup, const std::function<void()>& work)
{
    std::vector<double> times;
    for (int run = 0; run < kRuns; ++run) {
        setup();
        const auto start = std::chrono::steady_clock::now();
        work();
        const auto stop = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double, std::micro>(stop - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void Report(const char* what, double micros)
{
    std::printf("%-44s %10.1f us\n", what, micros);
}

} // namespace

int main()
{
    ostrell::LangSwitch(1);
    const std::vector<DeviceInfo> devices = MakeDevices();
    DeviceList list;
    auto mergeAll = [&] {
        for (const DeviceInfo& device : devices) {
            list.MergeDevice(device, true);
        }
    };
    auto fill = [&] {
        list = DeviceList();
        mergeAll();
    };

    std::printf("device list, %d devices, median of %d runs\n", kDevices, kRuns);
    Report("merge into an empty list", MedianMicros([&] { list = DeviceList(); }, mergeAll));
    Report("merge into a full list (every device known)", MedianMicros(
                                                              [&] {
                                                                  fill();
                                                                  list.BeginSearch();
                                                              },
                                                              mergeAll));
    Report("stale pass of a full list", MedianMicros(fill, [&] { list.BeginSearch(); }));
    Report("sort by IP address (CompareAddress)",
           MedianMicros(fill, [&] { list.SortByColumn(Column::IpAddress, true); }));
    Report("sort by number (CompareNumber)", MedianMicros(
                                                 [&] {
                                                     fill();
                                                     list.SortByColumn(Column::IpAddress, true);
                                                 },
                                                 [&] { list.SortByColumn(Column::Number, true); }));
    Report("sort by device name (CompareText)",
           MedianMicros(fill, [&] { list.SortByColumn(Column::DeviceName, true); }));
    return 0;
}
