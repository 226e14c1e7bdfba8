// The fixture of ostrell-cli's lab tests: a simulator with three known
// devices on segment A, and the program run the way a script runs it.
#pragma once

#include "cli_process.h"
#include "discovery/device_info.h"
#include "discovery/search.h"
#include "lab_support.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace ostrell::cli::lab {

using testing_support::ProcessResult;
using testing_support::RunProgram;

// The simulated devices hold this password and Cli() hands it to the program by default, so a
// default command is one they accept.
constexpr const char* kPassword = "Pw-31415";
constexpr const char* kMac1 = "02:00:00:00:00:01";
constexpr const char* kMac2 = "02:00:00:00:00:02";
constexpr const char* kMac3 = "02:00:00:00:00:03";
// 26 letters and two ideographs: exactly the 32 bytes of the name field.
constexpr const char* kLongName = "ABCDEFGHIJKLMNOPQRSTUVWXYZ\xE4\xB8\xAD\xE6\x96\x87";
constexpr const char* kChineseName = "\xE5\x89\x8D\xE5\x8F\xB0\xE6\x91\x84\xE5\x83\x8F\xE6\x9C\xBA";
constexpr const char* kWait = "800";

// The devices differ where tests need it: the first starts on DHCP, not activated, with a comma
// and quotes in its release date; the second has the full-length name; the third has an empty dns2
// and separate factory values. Tests compare against the addresses .50, .51 and .52, so changes
// here reach them.
inline nlohmann::json FleetConfig()
{
    const nlohmann::json common = {{"mask", "255.255.255.0"}, {"gateway", "198.18.1.1"},
                                   {"dns1", "198.18.1.2"},    {"dns2", "198.18.1.3"},
                                   {"password", kPassword},   {"data_port", 8000}};
    nlohmann::json first = common;
    first.update({{"name", kChineseName},
                  {"model", "DS-2CD"},
                  {"serial", "SN-0001"},
                  {"firmware", 203},
                  {"activated", 0},
                  {"dhcp", 1},
                  {"ip", "198.18.1.50"},
                  {"mac", kMac1},
                  {"web_port", 8080},
                  {"release_date", "build 2024, \"rc\""}});
    nlohmann::json second = common;
    second.update({{"name", kLongName},
                   {"activated", 1},
                   {"dhcp", 0},
                   {"ip", "198.18.1.51"},
                   {"mac", kMac2},
                   {"web_port", 80}});
    nlohmann::json third = common;
    third.update({{"ip", "198.18.1.52"},
                  {"mac", kMac3},
                  {"dns2", ""},
                  {"factory", {{"ip", "198.18.1.99"}, {"dhcp", 0}}}});
    // A braced list of objects becomes a JSON array, while the outer pair that starts with a
    // string becomes an object member.
    return {{"devices", {first, second, third}}};
}

// Minimal RFC 4180 reader for the tool's CSV output.
inline std::vector<std::vector<std::string>> ParseCsv(const std::string& text)
{
    // Fields go to rows.back(), so one empty row has to exist before the first character is read.
    std::vector<std::vector<std::string>> rows(1);
    std::string field;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            // A doubled quote inside a quoted field stands for one quote. In "a ""b""" the first
            // two pairs each add a quote and skip a character, and the last quote closes the
            // field, giving a "b".
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            rows.back().push_back(std::move(field));
            field.clear();
        } else if (c == '\n') {
            rows.back().push_back(std::move(field));
            field.clear();
            rows.emplace_back();
        } else {
            field += c;
        }
    }
    // Each line end opens a new row, so text ending in a newline leaves an empty one behind. Empty
    // text yields no rows; a last line without its newline would be dropped.
    rows.pop_back(); // after the last line end
    return rows;
}

class CliLabTest : public testing::Test
{
protected:
    void SetUp() override
    {
        OSTRELL_SKIP_UNLESS_IN_LAB();
        m_configPath = UniqueTempPath("ostrell-cli-fleet");
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the simulator is started on it.
        std::ofstream(m_configPath) << FleetConfig().dump();
        m_sim = std::make_unique<DevSim>(
            LabEnv::ADeviceNamespaces().at(0),
            std::vector<std::string>{"--config", DevSimPath(m_configPath), "--quiet"});
        ASSERT_TRUE(m_sim->Running()) << m_sim->Output();
    }

    void TearDown() override
    {
        m_sim.reset();
        // The path is still empty when SetUp() skipped the test, because googletest runs
        // TearDown() even then.
        if (!m_configPath.empty()) {
            std::filesystem::remove(m_configPath);
        }
    }

    ProcessResult Cli(const std::vector<std::string>& arguments,
                      std::optional<std::string> password = kPassword)
    {
        std::vector<std::string> environment = {"LANG=C.UTF-8"};
        // With std::nullopt the variable is left out altogether, which is how a test runs the
        // program without a password.
        if (password) {
            environment.push_back("OSTRELL_PASSWORD=" + *password);
        }
        ProcessResult result =
            RunProgram(LabEnv::BinDir() + "/ostrell-cli", arguments, environment);
        // Whatever the command, the password never shows.
        EXPECT_EQ(result.out.find(kPassword), std::string::npos) << result.out;
        EXPECT_EQ(result.err.find(kPassword), std::string::npos) << result.err;
        return result;
    }

    // The devices as the tool's JSON output shows them, by MAC address.
    std::map<std::string, nlohmann::json> SearchJson()
    {
        const ProcessResult result =
            Cli({"search", "--interface", LabEnv::AAddress(), "--wait", kWait, "--format", "json"});
        // Non-fatal, because googletest's ASSERT macros need a function that returns void.
        EXPECT_EQ(result.status, 0) << result.err;
        std::map<std::string, nlohmann::json> devices;
        for (const auto& device : nlohmann::json::parse(result.out)) {
            // A device that did not answer is simply absent, so callers check contains() before
            // they read an entry.
            devices[device.at("mac").get<std::string>()] = device;
        }
        return devices;
    }

    // The device's own record, fetched by the test itself from the lab.
    DeviceInfo SearchRecord(const std::string& mac)
    {
        SearchRequest request;
        request.where = InterfaceChoice::Address(LabEnv::AAddress());
        request.windowMs = 800;
        const SearchResult result = SearchDevices(request);
        EXPECT_EQ(result.outcome.status, SearchEnd::Found);
        for (const FoundDevice& found : result.devices) {
            if (found.device.MacAddress() == mac) {
                return found.device;
            }
        }
        ADD_FAILURE() << "no record of " << mac;
        // The test goes on with an empty record after the failure has been noted.
        return {};
    }

    std::filesystem::path m_configPath;
    std::unique_ptr<DevSim> m_sim;
};

} // namespace ostrell::cli::lab
