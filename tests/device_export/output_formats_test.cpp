// The search output formats on fixture records: exact documents, escaping and
// quoting, and the alignment of the table with wide characters.
#include "device_export/device_record.h"
#include "device_export/output_formats.h"
#include "device_export/terminal_safe.h"
#include "hostile_texts.h"

#include <gtest/gtest.h>
#include <vector>

namespace ostrell {
namespace {

DeviceRecord Fixture()
{
    DeviceRecord record;
    record.name = "Gate \"A\"";
    record.model = "DS-1";
    record.serial = "SN1";
    record.firmware = "V2.03";
    record.dhcp = true;
    record.ip = "198.18.1.10";
    record.mask = "255.255.255.0";
    record.gateway = "198.18.1.1";
    record.dns1 = "8.8.8.8";
    record.dns2 = "";
    record.mac = "00:11:22:33:44:55";
    record.webPort = 80;
    record.dataPort = 8000;
    record.releaseDate = "2020,01,02";
    record.activated = false;
    return record;
}

TEST(JsonString, EscapesQuotesBackslashesAndControlCharacters)
{
    struct Case
    {
        std::string_view in;
        std::string_view out;
    };
    for (const Case c : {
             Case{"", R"("")"},
             Case{"plain", R"("plain")"},
             Case{"a\"b\\c", R"("a\"b\\c")"},
             Case{"\n\r\t\b\f", R"("\n\r\t\b\f")"},
             Case{std::string_view("\x01\x1f\0", 3), R"("\u0001\u001f\u0000")"},
             // DEL and C1 (U+0080..U+009F, here CSI) too, so the document
             // cannot drive a terminal that shows it.
             Case{"\x7f", R"("\u007f")"},
             Case{"a\xC2\x9B"
                  "2J\xC2\x80\xC2\x9F",
                  R"("a\u009b2J\u0080\u009f")"},
             Case{"\xC2\xA0", "\"\xC2\xA0\""}, // U+00A0 is no control character
             Case{"\xE4\xB8\xAD", "\"\xE4\xB8\xAD\""},
             Case{"a\xFFz", "\"a\xEF\xBF\xBDz\""},
         }) {
        EXPECT_EQ(JsonString(c.in), c.out);
    }
}

TEST(CsvField, QuotesOnlyWhatNeedsIt)
{
    struct Case
    {
        std::string_view in;
        std::string_view out;
    };
    for (const Case c : {
             Case{"", ""},
             Case{"plain text", "plain text"},
             Case{"a,b", "\"a,b\""},
             Case{"say \"hi\"", "\"say \"\"hi\"\"\""},
             Case{"two\nlines", "\"two\nlines\""},
             Case{"cr\r", "\"cr\r\""},
         }) {
        EXPECT_EQ(CsvField(c.in), c.out);
    }
}

TEST(FormatJson, AllKeysInOrderWithTypedValues)
{
    const std::vector<DeviceRecord> records = {Fixture()};
    EXPECT_EQ(FormatJson(records), R"([
  {
    "name": "Gate \"A\"",
    "model": "DS-1",
    "serial": "SN1",
    "firmware": "V2.03",
    "dhcp": true,
    "ip": "198.18.1.10",
    "mask": "255.255.255.0",
    "gateway": "198.18.1.1",
    "dns1": "8.8.8.8",
    "dns2": "",
    "mac": "00:11:22:33:44:55",
    "web_port": 80,
    "data_port": 8000,
    "release_date": "2020,01,02",
    "activated": false,
    "interface": "",
    "same_subnet": true,
    "ip_conflict": false,
    "mac_conflict": false
  }
]
)");
    EXPECT_EQ(FormatJson({}), "[]\n");
}

TEST(FormatJsonLine, TheJsonObjectOnOneLineWhateverTheDeviceSent)
{
    EXPECT_EQ(FormatJsonLine(Fixture()),
              R"({"name": "Gate \"A\"", "model": "DS-1", "serial": "SN1", "firmware": "V2.03", )"
              R"("dhcp": true, "ip": "198.18.1.10", "mask": "255.255.255.0", )"
              R"("gateway": "198.18.1.1", "dns1": "8.8.8.8", "dns2": "", )"
              R"("mac": "00:11:22:33:44:55", "web_port": 80, "data_port": 8000, )"
              R"("release_date": "2020,01,02", "activated": false, "interface": "", )"
              R"("same_subnet": true, "ip_conflict": false, "mac_conflict": false})"
              "\n");
    for (const test::HostileText& hostile : test::HostileTexts()) {
        SCOPED_TRACE(hostile.what);
        DeviceRecord record = Fixture();
        record.name = hostile.text;
        const std::string line = FormatJsonLine(record);
        EXPECT_EQ(line.find('\n'), line.size() - 1);
        EXPECT_TRUE(line.starts_with("{\"name\": " + hostile.json + ", ")) << line;
    }
}

TEST(FormatCsv, HeaderAndQuotedFields)
{
    const std::vector<DeviceRecord> records = {Fixture()};
    EXPECT_EQ(FormatCsv(records),
              "name,model,serial,firmware,dhcp,ip,mask,gateway,dns1,dns2,mac,web_port,data_port,"
              "release_date,activated,interface,same_subnet,ip_conflict,mac_conflict\n"
              "\"Gate \"\"A\"\"\",DS-1,SN1,V2.03,true,198.18.1.10,255.255.255.0,198.18.1.1,"
              "8.8.8.8,,00:11:22:33:44:55,80,8000,\"2020,01,02\",false,,true,false,false\n");
}

TEST(FormatCsv, ControlCharactersOfDeviceTextsAreShownAsQuestionMarks)
{
    DeviceRecord hostile = Fixture();
    hostile.name = "\x1b]0;t\x07\x1b[2J";
    hostile.model = "a\xC2\x9B"
                    "b\x7f\tc";
    hostile.mask = "\x1b]52;c;aGk=\x07";
    hostile.serial = "two\nlines";
    const std::vector<DeviceRecord> records = {hostile};
    EXPECT_EQ(FormatCsv(records),
              "name,model,serial,firmware,dhcp,ip,mask,gateway,dns1,dns2,mac,web_port,data_port,"
              "release_date,activated,interface,same_subnet,ip_conflict,mac_conflict\n"
              "?]0;t??[2J,a?b??c,two?lines,V2.03,true,198.18.1.10,?]52;c;aGk=?,198.18.1.1,"
              "8.8.8.8,,00:11:22:33:44:55,80,8000,\"2020,01,02\",false,,true,false,false\n");
}

TEST(DisplayWidth, CountsWideCharactersTwice)
{
    EXPECT_EQ(DisplayWidth(""), 0u);
    EXPECT_EQ(DisplayWidth("abc"), 3u);
    EXPECT_EQ(DisplayWidth("\xE4\xB8\xAD\xE6\x96\x87"), 4u); // two CJK ideographs
    EXPECT_EQ(DisplayWidth("\xC3\xA9"), 1u);                 // e with acute
    EXPECT_EQ(DisplayWidth("\xEF\xBC\x81"), 2u);             // full-width exclamation mark
}

TEST(FormatTable, AlignsColumnsByDisplayWidthAndNeutralisesControlCharacters)
{
    DeviceRecord wide = Fixture();
    wide.name = "\xE4\xB8\xAD\xE6\x96\x87"; // two ideographs, four columns
    DeviceRecord hostile = Fixture();
    hostile.name = "x\x1b[2J\xC2\x9B\x7f\ty";
    hostile.dhcp = false;
    hostile.activated = true;
    const std::vector<DeviceRecord> records = {wide, hostile};
    const std::string table = FormatTable(records);

    std::vector<std::string> lines;
    for (std::size_t start = 0; start < table.size();) {
        const std::size_t end = table.find('\n', start);
        lines.push_back(table.substr(start, end - start));
        start = end + 1;
    }
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(lines[0].starts_with("NAME       MODEL  SERIAL  FIRMWARE  DHCP  IP  "));
    EXPECT_TRUE(
        lines[1].starts_with("\xE4\xB8\xAD\xE6\x96\x87       DS-1   SN1     V2.03     on    "));
    EXPECT_TRUE(lines[2].starts_with("x?[2J???y  DS-1   SN1     V2.03     off   "));
    EXPECT_TRUE(lines[0].ends_with("RELEASE DATE  ACTIVATED  INTERFACE  MARKS"));
    EXPECT_TRUE(lines[1].ends_with("2020,01,02    no"));
    EXPECT_TRUE(lines[2].ends_with("2020,01,02    yes"));
}

// One huge text (a forged MAC, a plan's cell) is written whole but widens
// only its own line: every other line keeps the table's width, and the
// columns after it follow two spaces later, in the search table and in the
// plan report alike.
TEST(AlignedTable, AHugeCellWidensOnlyItsOwnLine)
{
    const std::string huge(100000, 'm');
    DeviceRecord hostile = Fixture();
    hostile.mac = huge;
    const std::vector<DeviceRecord> records = {Fixture(), hostile};
    const std::string table = FormatTable(records);
    const std::string header = table.substr(0, table.find('\n'));
    EXPECT_LT(header.size(), 19 * (kMaxColumnWidth + 2));
    EXPECT_NE(table.find(huge + "  80  "), std::string::npos);

    const std::vector<std::vector<std::string>> rows = {
        {"A", "B", "C"}, {"x", "y", "z"}, {huge, "y", "z"}, {"", std::string(300, 'w'), "z"}};
    const std::string aligned = AlignedTable(rows);
    const std::string padded(kMaxColumnWidth - 1 + 2, ' ');
    EXPECT_EQ(aligned, "A" + padded + "B" + std::string(kMaxColumnWidth + 1, ' ') + "C\n" + "x" +
                           padded + "y" + std::string(kMaxColumnWidth + 1, ' ') + "z\n" + huge +
                           "  y" + std::string(kMaxColumnWidth + 1, ' ') + "z\n" +
                           std::string(kMaxColumnWidth + 2, ' ') + std::string(300, 'w') + "  z\n");
}

// A result of three devices on 198.18.1.1/24: one set to another subnet, two
// on one address. Each format says where each device answered and shows
// the marks: booleans for scripts, words in the table's last column.
TEST(DeviceMarksOutput, EveryFormatShowsInterfaceAndMarks)
{
    const ReplyArrival onA{0xC6120101u, 24}; // 198.18.1.1/24
    const auto device = [&onA](const std::string& ip, const std::string& mac) {
        FoundDevice found;
        found.device.SetIpAddress(ip);
        found.device.SetMacAddress(mac);
        found.arrival = onA;
        return found;
    };
    const std::vector<FoundDevice> devices = {
        device("192.168.80.218", "m1"), device("198.18.1.20", "m2"), device("198.18.1.20", "m3")};
    const std::vector<DeviceRecord> records = MakeDeviceRecords(devices);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].interfaceAddress, "198.18.1.1");

    const std::string json = FormatJson(records);
    EXPECT_NE(json.find("\"interface\": \"198.18.1.1\",\n    \"same_subnet\": false,\n    "
                        "\"ip_conflict\": false,\n"),
              std::string::npos)
        << json;
    EXPECT_NE(json.find("\"same_subnet\": true,\n    \"ip_conflict\": true,\n"), std::string::npos);

    const std::string csv = FormatCsv(records);
    EXPECT_NE(csv.find(",192.168.80.218,"), std::string::npos);
    EXPECT_NE(csv.find(",198.18.1.1,false,false,false\n"), std::string::npos) << csv;
    EXPECT_NE(csv.find(",m3,0,0,,false,198.18.1.1,true,true,false\n"), std::string::npos) << csv;

    const std::string table = FormatTable(records);
    EXPECT_NE(table.find("198.18.1.1  not on the subnet of 198.18.1.1/24\n"), std::string::npos)
        << table;
    EXPECT_NE(table.find("198.18.1.1  IP address also answered by m3\n"), std::string::npos);
    EXPECT_NE(table.find("198.18.1.1  IP address also answered by m2\n"), std::string::npos);
    EXPECT_EQ(table.find("SAME SUBNET"), std::string::npos);
}

// Two different answers for one MAC: the device keeps its place and carries
// the mark in every format, and only that device.
TEST(DeviceMarksOutput, MacConflictIsShownInEveryFormat)
{
    FoundDevice first;
    first.device.SetMacAddress("m1");
    first.device.SetIpAddress("198.18.1.20");
    FoundDevice second;
    second.device.SetMacAddress("m2");
    second.device.SetIpAddress("198.18.1.21");
    second.macConflict = true;
    const std::vector<DeviceRecord> records = MakeDeviceRecords(std::vector{first, second});

    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].marks, DeviceMarks{});
    EXPECT_EQ(records[1].marks, (DeviceMarks{{MarkKind::MacConflict, {}}}));
    const std::string json = FormatJson(records);
    EXPECT_NE(json.find("\"mac\": \"m1\",\n"), std::string::npos);
    EXPECT_NE(json.find("\"ip_conflict\": false,\n    \"mac_conflict\": true\n"), std::string::npos)
        << json;
    EXPECT_NE(json.find("\"ip_conflict\": false,\n    \"mac_conflict\": false\n"),
              std::string::npos);
    const std::string csv = FormatCsv(records);
    EXPECT_NE(csv.find(",m1,0,0,,false,,true,false,false\n"), std::string::npos) << csv;
    EXPECT_NE(csv.find(",m2,0,0,,false,,true,false,true\n"), std::string::npos) << csv;
    const std::string table = FormatTable(records);
    EXPECT_NE(table.find("m2 "), std::string::npos);
    EXPECT_TRUE(table.ends_with("MAC conflict: answered in two ways, commands refused\n")) << table;
}

TEST(HostileTexts, CliFormsShowThemEscapedAndJsonKeepsThemExact)
{
    for (const test::HostileText& hostile : test::HostileTexts()) {
        SCOPED_TRACE(hostile.what);
        EXPECT_EQ(ControlsAsEscapes(hostile.text), hostile.message);
        EXPECT_EQ(TableFieldText(hostile.text), hostile.table);
        EXPECT_EQ(CsvTextField(hostile.text), hostile.csv);
        EXPECT_EQ(JsonString(hostile.text), hostile.json);
    }
}

// Each hostile text as a device's name and MAC, and as the MAC another
// device on the same address names in its mark: every format of the record.
TEST(HostileTexts, ReachEveryFormatOnlyInTheirShownForm)
{
    for (const test::HostileText& hostile : test::HostileTexts()) {
        SCOPED_TRACE(hostile.what);
        DeviceRecord device = Fixture();
        device.name = hostile.text;
        device.mac = hostile.text;
        DeviceRecord other = Fixture();
        other.marks = {{MarkKind::AddressConflict, {hostile.text}}};
        const std::vector<DeviceRecord> records = {device, other};

        const std::string csv = FormatCsv(records);
        EXPECT_NE(csv.find("\n" + hostile.csv + ",DS-1,SN1,"), std::string::npos) << csv;
        EXPECT_NE(csv.find(",255.255.255.0,198.18.1.1,8.8.8.8,," + hostile.csv + ",80,"),
                  std::string::npos)
            << csv;
        const std::string table = FormatTable(records);
        EXPECT_TRUE(table.starts_with("NAME")) << table;
        EXPECT_NE(table.find("\n" + hostile.table + " "), std::string::npos) << table;
        EXPECT_TRUE(table.ends_with("IP address also answered by " + hostile.table + "\n"))
            << table;
        const std::string json = FormatJson(records);
        EXPECT_NE(json.find("\"name\": " + hostile.json + ",\n"), std::string::npos) << json;
        EXPECT_NE(json.find("\"mac\": " + hostile.json + ",\n"), std::string::npos) << json;
    }
}

// A spreadsheet runs a field that starts with = + - @ (after spaces) as a
// formula; the CSV field gets a ' in front, as does a field already starting
// with '. Nothing else is touched.
TEST(CsvTextField, GuardsWhatASpreadsheetWouldRun)
{
    struct Case
    {
        std::string_view in;
        std::string_view out;
    };
    for (const Case c : {
             Case{"=1+2", "'=1+2"},
             Case{"+cmd", "'+cmd"},
             Case{"-2+3", "'-2+3"},
             Case{"@SUM(A1:A9)", "'@SUM(A1:A9)"},
             Case{"   =x", "'   =x"},
             Case{"=a,b", "\"'=a,b\""}, // guarded, then quoted for its comma
             Case{"a=b", "a=b"},
             Case{"cam-1", "cam-1"},
             // A text starting with the guard gets one more, so that taking
             // one off gives each text back and no two texts share a field.
             Case{"'=quoted", "''=quoted"},
             Case{"'-02:00", "''-02:00"},
             Case{"'", "''"},
             Case{" 'x", " 'x"},
             Case{"\t=x", "?=x"}, // the tab shows as '?', which runs nothing
             Case{"", ""},
             Case{"   ", "   "},
             Case{"198.18.1.10", "198.18.1.10"},
             Case{"V2.03", "V2.03"},
         }) {
        EXPECT_EQ(CsvTextField(c.in), c.out) << c.in;
    }
}

// Every text field of a record starting with a formula sign: CSV guards each
// one and leaves numbers and booleans alone; JSON stays exact.
TEST(FormatCsv, GuardsEveryTextFieldAndNoNumberOrBoolean)
{
    DeviceRecord record;
    for (std::string* text : {&record.name, &record.model, &record.serial, &record.firmware,
                              &record.ip, &record.mask, &record.gateway, &record.dns1, &record.dns2,
                              &record.mac, &record.releaseDate, &record.interfaceAddress}) {
        *text = "-1";
    }
    record.webPort = 80;
    record.dataPort = 8000;
    const std::vector<DeviceRecord> records = {record};
    const std::string csv = FormatCsv(records);
    EXPECT_TRUE(
        csv.ends_with("\n'-1,'-1,'-1,'-1,false,'-1,'-1,'-1,'-1,'-1,'-1,80,8000,'-1,false,'-1,"
                      "true,false,false\n"))
        << csv;
    const std::string json = FormatJson(records);
    EXPECT_NE(json.find("\"name\": \"-1\","), std::string::npos);
    EXPECT_EQ(json.find('\''), std::string::npos);
}

// The window's CSV export starts with a UTF-8 byte-order mark so that a
// spreadsheet on a Chinese Windows reads the names right; the command-line
// tool's CSV (for scripts) and JSON have none.
TEST(FormatExportFile, CsvStartsWithAByteOrderMark)
{
    DeviceRecord chinese = Fixture();
    chinese.name = "\xE5\x89\x8D\xE5\x8F\xB0"; // 前台
    const std::vector<DeviceRecord> records = {chinese};
    const std::string cli = FormatDevices(OutputFormat::Csv, records);
    EXPECT_TRUE(cli.starts_with("name,model,"));
    EXPECT_EQ(FormatExportFile(OutputFormat::Csv, records), "\xEF\xBB\xBF" + cli);
    EXPECT_EQ(FormatExportFile(OutputFormat::Json, records), FormatJson(records));
    EXPECT_TRUE(FormatJson(records).starts_with("[\n"));
}

TEST(ParseOutputFormat, KnowsTheThreeWords)
{
    EXPECT_EQ(ParseOutputFormat("table"), OutputFormat::Table);
    EXPECT_EQ(ParseOutputFormat("json"), OutputFormat::Json);
    EXPECT_EQ(ParseOutputFormat("csv"), OutputFormat::Csv);
    EXPECT_EQ(ParseOutputFormat("JSON"), std::nullopt);
    EXPECT_EQ(ParseOutputFormat(""), std::nullopt);
}

// The window's export picks the format by the file's extension alone.
TEST(ExportFormatOf, ReadsTheExtensionInAnyCase)
{
    const struct
    {
        std::string_view name;
        std::optional<OutputFormat> format;
    } cases[] = {
        {"/home/t/list.csv", OutputFormat::Csv},
        {"LIST.JSON", OutputFormat::Json},
        {"c:\\work\\list.Csv", OutputFormat::Csv},
        {"list.table", std::nullopt},
        {"list", std::nullopt},
        {"/home/t.json/list", std::nullopt},
        {"list.csv.txt", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExportFormatOf(c.name), c.format) << c.name;
    }
}

} // namespace
} // namespace ostrell
