// Figures for a site plan of 5,000 rows: reading the CSV file's text and
// checking it against 5,000 listed devices, as 'ostrell-cli plan check' and
// the plan dialog do after their search. Goal: at most 1 s for both together.
// Then a plan of 16,384 rows that all name one device and give one address:
// read, check and the preview table, which must grow linearly with the rows
// (each reason names a few other lines, not all of them).
// Prints the median of several runs, wall clock and the thread's CPU time.
#include "platform/ipv4_text.h"
#include "process_figures.h"
#include "site_plan/plan_check.h"
#include "site_plan/plan_reader.h"
#include "site_plan/plan_report.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

namespace {

using namespace ostrell;

constexpr int kRows = 5000;
constexpr int kRuns = 7;

std::string Mac(int i)
{
    char text[18];
    std::snprintf(text, sizeof text, "02:4F:53:00:%02X:%02X", i / 256, i % 256);
    return text;
}

std::string Address(int network, int i)
{
    return "10." + std::to_string(network) + "." + std::to_string(i / 250) + "." +
           std::to_string(i % 250 + 1);
}

std::vector<ListedDevice> MakeDevices()
{
    std::vector<ListedDevice> devices(kRows);
    for (int i = 0; i < kRows; ++i) {
        DeviceInfo& device = devices[i].info;
        device.SetDeviceNameBytes("Camera " + std::to_string(i));
        device.SetIpAddress(Address(0, i));
        device.SetSubnetMask("255.255.0.0");
        device.SetDefaultGateway("10.0.0.254");
        device.SetPrimaryDns("10.0.0.254");
        device.SetSecondaryDns("8.8.8.8");
        device.SetMacAddress(Mac(i));
        devices[i].arrival = {0x0A0000FE, 16};
    }
    return devices;
}

// Every device moves to the next /16 in scrambled order, every tenth row
// leaves its device as it is; the cells are quoted as a spreadsheet may.
std::string MakePlanText()
{
    std::string text = "\xEF\xBB\xBF"
                       "mac,ip,mask,gateway,dns1,dns2,dhcp\r\n";
    for (int k = 0; k < kRows; ++k) {
        const int i = (k * 211) % kRows;
        const bool same = i % 10 == 0;
        text += "\"" + Mac(i) + "\"," + Address(same ? 0 : 1, i) + ",255.255.0.0," +
                (same ? "10.0.0.254" : "10.1.0.254") + ",,,off\r\n";
    }
    return text;
}

// Every row names the first device and gives it one address.
std::string MakeDuplicatePlanText()
{
    std::string text = "mac,ip\n";
    for (std::size_t k = 0; k < kPlanMaxRows; ++k) {
        text += Mac(0) + ",10.0.9.9\n";
    }
    return text;
}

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

} // namespace

int main()
{
    const std::vector<ListedDevice> devices = MakeDevices();
    const std::string text = MakePlanText();
    std::vector<double> readWall;
    std::vector<double> checkWall;
    std::vector<double> totalCpu;
    std::size_t ready = 0;
    std::size_t unchanged = 0;
    for (int run = 0; run < kRuns; ++run) {
        const double cpuStart = ThreadCpuMicros();
        const auto start = std::chrono::steady_clock::now();
        const PlanReadResult read = ParsePlan("plan.csv", text);
        const auto afterRead = std::chrono::steady_clock::now();
        if (!read.plan) {
            std::fprintf(stderr, "the benchmark's plan does not read\n");
            return 1;
        }
        const PlanCheck check = CheckPlan(read.plan->rows, devices);
        const auto stop = std::chrono::steady_clock::now();
        totalCpu.push_back(ThreadCpuMicros() - cpuStart);
        readWall.push_back(std::chrono::duration<double, std::milli>(afterRead - start).count());
        checkWall.push_back(std::chrono::duration<double, std::milli>(stop - afterRead).count());
        ready = check.Count(RowStatus::Ready);
        unchanged = check.Count(RowStatus::Unchanged);
    }
    std::printf("site plan, %d rows (%zu bytes) against %d listed devices, median of %d runs\n",
                kRows, text.size(), kRows, kRuns);
    std::printf("%-32s %8.1f ms\n", "read (CSV)", Median(readWall));
    std::printf("%-32s %8.1f ms\n", "check", Median(checkWall));
    std::printf("%-32s %8.1f ms  (CPU %.1f ms; goal <= 1000 ms)\n", "read and check",
                Median(readWall) + Median(checkWall), Median(totalCpu) / 1000.0);
    std::printf("rows: %zu ready, %zu unchanged\n", ready, unchanged);
    if (ready + unchanged != static_cast<std::size_t>(kRows)) {
        return 1;
    }

    const std::string duplicates = MakeDuplicatePlanText();
    std::vector<double> duplicateWall;
    std::vector<double> duplicateCpu;
    std::size_t conflicts = 0;
    std::size_t reportBytes = 0;
    for (int run = 0; run < kRuns; ++run) {
        const double cpuStart = ThreadCpuMicros();
        const auto start = std::chrono::steady_clock::now();
        const PlanReadResult read = ParsePlan("plan.csv", duplicates);
        if (!read.plan) {
            std::fprintf(stderr, "the benchmark's duplicate plan does not read\n");
            return 1;
        }
        const PlanCheck check = CheckPlan(read.plan->rows, devices);
        const std::string report =
            FormatPlanReport(OutputFormat::Table, CheckReport(*read.plan, check, devices));
        duplicateWall.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
        duplicateCpu.push_back(ThreadCpuMicros() - cpuStart);
        conflicts = check.Count(RowStatus::Conflict);
        reportBytes = report.size();
    }
    std::printf("site plan, %zu rows naming one device and one address (%zu bytes), median of "
                "%d runs\n",
                kPlanMaxRows, duplicates.size(), kRuns);
    std::printf("%-32s %8.1f ms  (CPU %.1f ms; %zu rows in conflict, preview table %zu bytes, "
                "peak resident %ld KiB)\n",
                "read, check and preview", Median(duplicateWall), Median(duplicateCpu) / 1000.0,
                conflicts, reportBytes, bench::ReadProcessFigures().peakResidentKiB);
    return conflicts == kPlanMaxRows ? 0 : 1;
}
