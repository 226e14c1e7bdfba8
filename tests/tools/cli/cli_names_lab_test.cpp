// Device names in ostrell-cli's listings, read by one rule whatever the
// system's code page: the Windows build runs this under the English (1252)
// and the Chinese (936) ANSI code page, and both must give the same UTF-8.
#include "cli_lab_fixture.h"

namespace ostrell::cli::lab {
namespace {

TEST_F(CliLabTest, SearchListsDeviceNamesAsUtf8)
{
    // "前门摄像机一号东侧入AB": ten ideographs and two letters fill the 32-byte
    // field with no NUL; "大门" comes as GBK bytes.
    const std::string utf8Name = "\xE5\x89\x8D\xE9\x97\xA8\xE6\x91\x84\xE5\x83\x8F\xE6\x9C"
                                 "\xBA\xE4\xB8\x80\xE5\x8F\xB7\xE4\xB8\x9C\xE4\xBE\xA7\xE5"
                                 "\x85\xA5"
                                 "AB";
    const std::string gbkName = "\xE5\xA4\xA7\xE9\x97\xA8";
    const std::string utf8Mac = "02:00:00:00:00:31";
    const std::string gbkMac = "02:00:00:00:00:32";
    const nlohmann::json common = {{"mask", "255.255.255.0"}, {"password", kPassword}};
    nlohmann::json named = common;
    named.update({{"name", utf8Name}, {"ip", "198.18.1.60"}, {"mac", utf8Mac}});
    nlohmann::json gbk = common;
    gbk.update({{"name_hex", "B4F3C3C5"}, {"ip", "198.18.1.61"}, {"mac", gbkMac}});
    const std::filesystem::path config = UniqueTempPath("ostrell-cli-names");
    std::ofstream(config) << nlohmann::json{{"devices", {named, gbk}}}.dump();
    DevSim names(LabEnv::ADeviceNamespaces().at(1), {"--config", DevSimPath(config), "--quiet"});
    std::filesystem::remove(config);
    ASSERT_TRUE(names.Running()) << names.Output();

    std::map<std::string, std::string> jsonNames;
    for (const auto& [mac, device] : SearchJson()) {
        jsonNames[mac] = device.at("name").get<std::string>();
    }
    EXPECT_EQ(jsonNames[utf8Mac], utf8Name);
    EXPECT_EQ(jsonNames[gbkMac], gbkName);
    EXPECT_EQ(jsonNames[kMac1], kChineseName);

    const ProcessResult csv =
        Cli({"search", "--interface", LabEnv::AAddress(), "--wait", kWait, "--format", "csv"});
    ASSERT_EQ(csv.status, 0) << csv.err;
    std::map<std::string, std::string> csvNames;
    for (const auto& row : ParseCsv(csv.out)) {
        csvNames[row.at(10)] = row.at(0);
    }
    EXPECT_EQ(csvNames[utf8Mac], utf8Name);
    EXPECT_EQ(csvNames[gbkMac], gbkName);
}

} // namespace
} // namespace ostrell::cli::lab
