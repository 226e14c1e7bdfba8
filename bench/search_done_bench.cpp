// How long the main window's thread is busy with a search result of 512
// devices: OnSearchDone into an empty list, into a list that already holds
// all of them (every record compared with every row), and the repaint that
// follows. Offscreen; the search itself is a stand-in, nothing is sent.
#include "discovery/device_info.h"
#include "main_window/vandrel_dlg.h"

#include <QApplication>
#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kDevices = 512;
constexpr int kRounds = 15;

std::vector<std::uint8_t> Records()
{
    std::vector<std::uint8_t> buffer(kDevices * ostrell::kDeviceInfoSize);
    for (int i = 0; i < kDevices; ++i) {
        ostrell::DeviceInfo device;
        device.SetDeviceNameBytes("camera " + std::to_string(i));
        device.SetDeviceModel("OS-N100");
        device.SetSerialNumber("OSN" + std::to_string(2026000000 + i));
        device.SetFirmwareVersion(203);
        device.SetIpAddress("198.18." + std::to_string(1 + i / 250) + "." +
                            std::to_string(i % 250));
        device.SetSubnetMask("255.255.0.0");
        device.SetDefaultGateway("198.18.0.1");
        char mac[18];
        std::snprintf(mac, sizeof mac, "00:11:22:33:%02X:%02X", i / 256, i % 256);
        device.SetMacAddress(mac);
        device.SetWebPort(80);
        device.SetDataPort(8000);
        std::memcpy(buffer.data() + static_cast<std::size_t>(i) * ostrell::kDeviceInfoSize,
                    device.Bytes().data(), ostrell::kDeviceInfoSize);
    }
    return buffer;
}

struct Figures
{
    std::vector<double> call;
    std::vector<double> withRepaint;
};

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double Ms(std::chrono::steady_clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    const std::vector<std::uint8_t> records = Records();

    ostrell::CVandrelDlg::Services services;
    services.search = [](std::uint8_t*, std::uint32_t*, const char*) {
        return ostrell::SearchOutcome{ostrell::SearchStatus::NoDevice, {}};
    };
    services.flushNeighbourCache = [](const std::string&) {};
    services.interfaceAddresses = [] { return std::vector<std::string>{"198.18.1.1"}; };
    services.openUrl = [](const QUrl&) {};
    services.runModifyDialog = [](std::vector<ostrell::DeviceInfo>, QWidget*) { return false; };

    Figures empty;
    Figures full;
    for (int round = 0; round < kRounds; ++round) {
        ostrell::CVandrelDlg window(services, nullptr);
        window.show();
        QCoreApplication::processEvents();
        for (Figures* figures : {&empty, &full}) {
            const auto start = std::chrono::steady_clock::now();
            window.OnSearchDone(records.data(), kDevices);
            const auto called = std::chrono::steady_clock::now();
            QCoreApplication::processEvents();
            const auto painted = std::chrono::steady_clock::now();
            figures->call.push_back(Ms(called - start));
            figures->withRepaint.push_back(Ms(painted - start));
        }
    }
    std::printf("OnSearchDone with %d devices, median of %d rounds (offscreen):\n", kDevices,
                kRounds);
    std::printf("  into an empty list:        %7.2f ms, with the repaint %7.2f ms\n",
                Median(empty.call), Median(empty.withRepaint));
    std::printf("  into a list of all of them: %7.2f ms, with the repaint %7.2f ms\n",
                Median(full.call), Median(full.withRepaint));
    return 0;
}
