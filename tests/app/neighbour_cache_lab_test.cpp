// The neighbour-cache flush that precedes every search, inside the lab (as
// root): the searched interface's entry is gone soon after the call, which
// itself returns without waiting; another interface's entry stays.
#include "lab_support.h"
#include "platform/neighbour_cache.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>

namespace {

std::string CommandOutput(const char* command)
{
    std::string output;
    const std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command, "r"), pclose);
    if (!pipe) {
        return output;
    }
    std::array<char, 256> chunk{};
    while (fgets(chunk.data(), static_cast<int>(chunk.size()), pipe.get()) != nullptr) {
        output += chunk.data();
    }
    return output;
}

bool HasEntry(const char* address, const char* mac)
{
    return CommandOutput((std::string("ip neigh show ") + address).c_str()).find(mac) !=
           std::string::npos;
}

TEST(NeighbourCache, FlushEmptiesOnlyTheSearchedInterfacesEntries)
{
    OSTRELL_SKIP_UNLESS_IN_LAB();
    ASSERT_EQ(std::system("ip neigh replace 198.18.1.77 lladdr 02:00:00:00:00:77 dev lab-a nud "
                          "stale"),
              0);
    ASSERT_EQ(std::system("ip neigh replace 198.18.2.77 lladdr 02:00:00:00:00:78 dev lab-b nud "
                          "stale"),
              0);
    ASSERT_TRUE(HasEntry("198.18.1.77", "02:00:00:00:00:77"));

    // Segment A's second address names the same device.
    const auto start = std::chrono::steady_clock::now();
    ostrell::platform::FlushNeighbourCache(ostrell::LabEnv::A2Address());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (HasEntry("198.18.1.77", "02:00:00:00:00:77") &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_FALSE(HasEntry("198.18.1.77", "02:00:00:00:00:77"));
    EXPECT_TRUE(HasEntry("198.18.2.77", "02:00:00:00:00:78"));
}

} // namespace
