// Figures for the device list's own work with a full search result, for the
// usual 512 devices and for a search that fills its bound: merging into an
// empty and into a full list, the stale pass, and a sort with each of the
// three comparisons. Prints the median of several runs.
#include "device_list/device_list.h"
#include "discovery/search.h"
#include "i18n/lang.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace {

using ostrell::Column;
using ostrell::DeviceInfo;
using ostrell::DeviceList;

constexpr int kRuns = 15;

std::vector<DeviceInfo> MakeDevices(int count)
{
    std::vector<DeviceInfo> devices;
    for (int i = 0; i < count; ++i) {
        DeviceInfo device;
        // Scrambled so that sorting has real work to do.
        const int k = (i * 211) % count;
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

// The CPU time this thread has used, in microseconds: on a loaded machine
// it leaves out the time the thread waited for a processor.
double ThreadCpuMicros()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Figure
{
    double wallMicros;
    double cpuMicros;
};

// Runs `setup` (not timed) and `work` (timed) kRuns times; medians of the
// wall-clock and of the thread's CPU time.
Figure MedianMicros(const std::function<void()>& setup, const std::function<void()>& work)
{
    std::vector<double> wall;
    std::vector<double> cpu;
    for (int run = 0; run < kRuns; ++run) {
        setup();
        const double cpuStart = ThreadCpuMicros();
        const auto start = std::chrono::steady_clock::now();
        work();
        const auto stop = std::chrono::steady_clock::now();
        cpu.push_back(ThreadCpuMicros() - cpuStart);
        wall.push_back(std::chrono::duration<double, std::micro>(stop - start).count());
    }
    return {Median(wall), Median(cpu)};
}

void Report(const char* what, Figure figure)
{
    std::printf("%-44s %10.1f us  (CPU %10.1f us)\n", what, figure.wallMicros, figure.cpuMicros);
}

void RunFor(int count)
{
    const std::vector<DeviceInfo> devices = MakeDevices(count);
    DeviceList list;
    // As the first search that finds devices: every row Current, so that
    // every row takes part in a sort (New rows keep their places).
    auto mergeAll = [&] { list.MergeDevices(devices, false); };
    auto fill = [&] {
        list = DeviceList();
        mergeAll();
    };

    std::printf("device list, %d devices, median of %d runs\n", count, kRuns);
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
}

} // namespace

int main()
{
    ostrell::LangSwitch(1);
    RunFor(512);
    std::printf("\n");
    RunFor(static_cast<int>(ostrell::kSearchRecordBound));
    return 0;
}
