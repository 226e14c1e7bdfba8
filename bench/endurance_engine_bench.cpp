// Consecutive searches through the engine on a hostile segment: run it inside
// the network lab while ostrell-flood and simulated devices run beside it
// (scripts/endurance.sh does all of that). Prints the worst overrun of the
// 3000 ms window, the real devices kept per search, and the process's
// descriptors, threads and resident memory after search 20 (or the first, on
// short runs) and after the last.
//
//   endurance_engine_bench SEARCHES INTERFACE_ADDRESS REAL_DEVICES
//
// Exits 1 when a search that had room lost a real device, or when descriptors
// or threads grew between the two reports; figures are only printed.
#include "discovery/device_info.h"
#include "discovery/protocol.h"
#include "discovery/search.h"
#include "process_figures.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace ostrell;

// The program's own result buffer.
constexpr std::uint32_t kRecords = kSearchRecordBound;
// Replies the flood forges carry this name; everything else is a real device.
constexpr const char* kForgedName = "forged";

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: endurance_engine_bench SEARCHES INTERFACE_ADDRESS "
                             "REAL_DEVICES\n");
        return 2;
    }
    const int searches = std::atoi(argv[1]);
    const std::string address = argv[2];
    const int realDevices = std::atoi(argv[3]);
    const int reportAt = std::min(20, searches);

    double worstOverrunMs = -1e9;
    double sumMs = 0;
    int fewestReal = realDevices;
    int searchesShort = 0;
    int fullStores = 0;
    int mostForged = 0;
    bench::ProcessFigures early;
    for (int i = 1; i <= searches; ++i) {
        SearchRequest request;
        request.where = InterfaceChoice::Address(address);
        request.recordBound = kRecords;
        const auto start = std::chrono::steady_clock::now();
        const SearchResult result = SearchDevices(request);
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        worstOverrunMs = std::max(worstOverrunMs, ms - kSearchWindowMs);
        sumMs += ms;
        const auto records = static_cast<std::uint32_t>(result.devices.size());
        int real = 0;
        for (const FoundDevice& found : result.devices) {
            real += found.device.DeviceNameBytes() != kForgedName ? 1 : 0;
        }
        mostForged = std::max(mostForged, static_cast<int>(records) - real);
        if (records == kRecords) {
            ++fullStores;
        } else if (real < realDevices) {
            ++searchesShort;
        }
        fewestReal = std::min(fewestReal, real);
        if (i == reportAt) {
            early = bench::ReadProcessFigures();
        }
    }
    const bench::ProcessFigures late = bench::ReadProcessFigures();

    std::printf("searches                         %d (window %u ms)\n", searches, kSearchWindowMs);
    std::printf("search duration, mean            %.1f ms\n", sumMs / searches);
    std::printf("worst overrun of the window      %.1f ms\n", worstOverrunMs);
    std::printf("real devices kept, fewest        %d of %d\n", fewestReal, realDevices);
    std::printf("searches with room that lost one %d\n", searchesShort);
    std::printf("searches with a full store       %d (most forged replies kept: %d)\n", fullStores,
                mostForged);
    std::printf("after search %-3d descriptors %ld, threads %ld, resident %ld KiB\n", reportAt,
                early.descriptors, early.threads, early.residentKiB);
    std::printf("after search %-3d descriptors %ld, threads %ld, resident %ld KiB\n", searches,
                late.descriptors, late.threads, late.residentKiB);
    const bool flat = late.descriptors == early.descriptors && late.threads == early.threads;
    return searchesShort == 0 && flat ? 0 : 1;
}
