// The plan reader on small files: encodings, byte-order marks, quoting, line
// ends, the export's columns and formula guard, JSON, and every error with
// the line and column it names.
#include "platform/code_page.h"
#include "site_plan/plan_reader.h"
#include "site_plan/plan_words.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace ostrell {
namespace {

// "LINE: field=value ..." with the fields the row gives, in PlanField order.
std::string RowText(const PlanRow& row)
{
    std::string text = std::to_string(row.line) + ":";
    for (std::size_t i = 0; i < kPlanFieldCount; ++i) {
        if (row.cells[i]) {
            text +=
                " " + std::string(PlanFieldName(static_cast<PlanField>(i))) + "=" + *row.cells[i];
        }
    }
    return text;
}

std::vector<std::string> RowTexts(const Plan& plan)
{
    std::vector<std::string> texts;
    for (const PlanRow& row : plan.rows) {
        texts.push_back(RowText(row));
    }
    return texts;
}

struct ReadCase
{
    const char* name;
    const char* file;
    std::string bytes;
    std::vector<std::string> rows;
    std::vector<std::string> ignored = {};
};

TEST(PlanReader, ReadsRows)
{
    const std::string gbkCamera = platform::Utf8ToCharset("摄像机", "GB18030");
    const std::vector<ReadCase> cases = {
        {"csv, LF",
         "plan.csv",
         "mac,ip\n02:00:00:00:00:01,198.18.1.60\n",
         {"2: mac=02:00:00:00:00:01 ip=198.18.1.60"}},
        {"BOM, CRLF, any order and case, blank lines and empty rows skipped",
         "plan.csv",
         "\xEF\xBB\xBFIP,Mac,dhcp\r\n\r\n198.18.1.60,02:01,off\r\n,,\r\n \r\n,02:02,ON\r\n",
         {"3: mac=02:01 ip=198.18.1.60 dhcp=off", "6: mac=02:02 dhcp=ON"}},
        {"no line end after the last row",
         "plan.csv",
         "mac,dns2\n02:01,8.8.4.4",
         {"2: mac=02:01 dns2=8.8.4.4"}},
        {"lone CR ends a line",
         "plan.csv",
         "mac,mask\r02:01,255.255.0.0\r",
         {"2: mac=02:01 mask=255.255.0.0"}},
        {"RFC 4180 quoting: commas, doubled quotes, line breaks",
         "plan.csv",
         "name,mac,gateway\n\"Gate \"\"A\"\", east\r\nside\",02:01,\"198.18.1.1\"\n"
         "x,\"02:02\",\n",
         {"2: mac=02:01 gateway=198.18.1.1", "4: mac=02:02"},
         {"name"}},
        // A MAC names its device exactly as the export wrote it: blanks are
        // part of the text.
        {"blanks around cells trimmed but a MAC's, empty cells not given",
         "plan.csv",
         "mac , ip , dns1\n 02:01 ,\t, 198.18.1.2 \n",
         {"2: mac= 02:01  dns1=198.18.1.2"}},
        {"the export's formula guard removed, other apostrophes kept",
         "plan.csv",
         "name,mac,dns1,dns2\n'=HYPERLINK(1),'-02:01,' +1,'8.8.8.8\n",
         {"2: mac=-02:01 dns1=+1 dns2='8.8.8.8"},
         {"name"}},
        // The export guards every MAC text starting with the guard, so one
        // guard comes off whatever follows it.
        {"one guard off a MAC, whatever follows",
         "plan.csv",
         "mac\n''-02:01\n'02:02\n\"' -02:03\"\n",
         {"2: mac='-02:01", "3: mac=02:02", "4: mac= -02:03"}},
        {"GB18030 text",
         "plan.csv",
         "mac,ip\n" + gbkCamera + ",198.18.1.60\n",
         {"2: mac=摄像机 ip=198.18.1.60"}},
        {"the export's other columns ignored",
         "list.csv",
         "name,model,serial,firmware,dhcp,ip,mask,gateway,dns1,dns2,mac,web_port,data_port,"
         "release_date,activated,interface,same_subnet,ip_conflict,mac_conflict\n"
         "Cam,M,S,V1.00,false,198.18.1.50,255.255.255.0,198.18.1.1,198.18.1.1,8.8.8.8,02:01,80,"
         "8000,2024,true,198.18.1.1,true,false,false\n",
         {"2: mac=02:01 ip=198.18.1.50 mask=255.255.255.0 gateway=198.18.1.1 dns1=198.18.1.1 "
          "dns2=8.8.8.8 dhcp=false"},
         {"name", "model", "serial", "firmware", "web_port", "data_port", "release_date",
          "activated", "interface", "same_subnet", "ip_conflict", "mac_conflict"}},
        {"JSON: values, null, booleans, numbers for DHCP, ignored keys of any kind",
         "plan.json",
         "[{\"mac\": \"02:01\", \"ip\": \"198.18.1.60\", \"dhcp\": false, \"web_port\": 80},\n"
         " {\"mac\": \"02:02\", \"ip\": null, \"dhcp\": 1, \"name\": {\"x\": [1, 2.5]}},\n"
         " {\"mac\": \"02:03\", \"gateway\": \"\", \"dhcp\": \"on\"}]\n",
         {"1: mac=02:01 ip=198.18.1.60 dhcp=false", "2: mac=02:02 dhcp=1", "3: mac=02:03 dhcp=on"},
         {"web_port", "name"}},
        {"JSON found by its first character, with a BOM",
         "plan.txt",
         "\xEF\xBB\xBF\n  [\n  {\"mac\": \"02:01\"}\n]",
         {"3: mac=02:01"}},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        const PlanReadResult result = ParsePlan(c.file, c.bytes);
        ASSERT_TRUE(result.plan) << DescribePlanError(result.error);
        EXPECT_EQ(RowTexts(*result.plan), c.rows);
        EXPECT_EQ(result.plan->ignoredColumns, c.ignored);
        EXPECT_EQ(result.plan->readAsGb18030, c.bytes.find(gbkCamera) != std::string::npos);
    }
}

struct ErrorCase
{
    const char* file;
    std::string bytes;
    PlanErrorKind kind;
    std::size_t line;
    std::string field = {};
};

TEST(PlanReader, RefusesBadFilesNamingLineAndColumn)
{
    const std::vector<ErrorCase> cases = {
        {"p.csv", "", PlanErrorKind::Empty, 0},
        {"p.csv", "\n \r\n,,\n", PlanErrorKind::Empty, 0},
        {"p.csv", "mac,ip\n\n", PlanErrorKind::NoRows, 0},
        {"p.csv", "\xFF\xFEm\0a\0c\0", PlanErrorKind::Utf16, 0},
        {"p.csv", "\n\nmac,ipaddr\n02:01,1.2.3.4\n", PlanErrorKind::UnknownColumn, 3, "ipaddr"},
        {"p.csv", "ip,mask\n1.2.3.4,255.0.0.0\n", PlanErrorKind::NoMacColumn, 1},
        {"p.csv", "mac,ip,IP\n", PlanErrorKind::DuplicateColumn, 1, "IP"},
        {"p.csv", "mac,name,Name\n", PlanErrorKind::DuplicateColumn, 1, "Name"},
        {"p.csv", "mac,,ip\n", PlanErrorKind::UnnamedColumn, 1},
        {"p.csv", "mac,ip\n02:01,1.2.3.4\n02:02\n", PlanErrorKind::FieldCount, 3},
        {"p.csv", "mac,ip\n02:01,1.2.3.4,x\n", PlanErrorKind::FieldCount, 2},
        {"p.csv", "mac,ip\n02:01,1.2.3.4\n\"02:02,1.2.3.5\n02:03,1.2.3.6\n",
         PlanErrorKind::UnterminatedQuote, 3},
        {"p.csv", "mac,ip\n\"02:01\"x,1.2.3.4\n", PlanErrorKind::TextAfterQuote, 2},
        {"p.json", "[{\"mac\": \"02:01\"},\n\n {\"mac\": }]", PlanErrorKind::JsonSyntax, 3},
        {"p.json", "{\"mac\": \"02:01\"}", PlanErrorKind::JsonNotArray, 1},
        {"p.json", "\"mac\"", PlanErrorKind::JsonNotArray, 1},
        {"p.json", "[{\"mac\": \"02:01\"},\n 7]", PlanErrorKind::JsonRowNotObject, 2},
        {"p.json", "[[\"02:01\"]]", PlanErrorKind::JsonRowNotObject, 1},
        {"p.json", "[\n{\"mac\": \"02:01\",\n \"colour\": \"red\"}]", PlanErrorKind::UnknownColumn,
         3, "colour"},
        {"p.json", "[{\"mac\": 201}]", PlanErrorKind::JsonNotText, 1, "mac"},
        {"p.json", "[{\"mac\": \"02:01\", \"ip\": true}]", PlanErrorKind::JsonNotText, 1, "ip"},
        {"p.json", "[{\"mac\": \"02:01\", \"ip\": [\"1.2.3.4\"]}]", PlanErrorKind::JsonNotText, 1,
         "ip"},
        {"p.json", "[{\"mac\": \"02:01\", \"dhcp\": 1.0}]", PlanErrorKind::JsonNotDhcp, 1, "dhcp"},
        {"p.json", "[{\"mac\": \"02:01\", \"dhcp\": {}}]", PlanErrorKind::JsonNotDhcp, 1, "dhcp"},
        {"p.json", "[{\"mac\": \"02:01\",\n \"MAC\": \"02:02\"}]", PlanErrorKind::DuplicateKey, 2,
         "MAC"},
        {"p.json", "[]", PlanErrorKind::NoRows, 0},
        {"p.json", "[{\"mac\": \"02:01\"}] x", PlanErrorKind::JsonSyntax, 1},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.bytes);
        const PlanReadResult result = ParsePlan(c.file, c.bytes);
        ASSERT_FALSE(result.plan);
        EXPECT_EQ(result.error.kind, c.kind) << DescribePlanError(result.error);
        EXPECT_EQ(result.error.file, c.file);
        EXPECT_EQ(result.error.line, c.line) << DescribePlanError(result.error);
        EXPECT_EQ(result.error.field, c.field);
    }
}

TEST(PlanReader, MessagesNameFileLineAndColumn)
{
    const PlanReadResult unknown = ParsePlan("site.csv", "mac,ipaddr\n");
    EXPECT_EQ(DescribePlanError(unknown.error),
              "site.csv: line 1: column 'ipaddr': unknown column 'ipaddr'; the known columns are "
              "mac, ip, mask, gateway, dns1, dns2, dhcp, name, model, serial, firmware, web_port, "
              "data_port, release_date, activated, interface, same_subnet, ip_conflict, "
              "mac_conflict");
    // Text from the file cannot drive the terminal that shows the message.
    const PlanReadResult control = ParsePlan("site.csv", "mac,\x1b[2J\n");
    EXPECT_EQ(DescribePlanError(control.error).find('\x1b'), std::string::npos);
    const PlanReadResult json = ParsePlan("site.json", "[\n{\"mac\": tru}]");
    EXPECT_EQ(
        DescribePlanError(json.error).rfind("site.json: line 2: not valid JSON: syntax error", 0),
        0u)
        << DescribePlanError(json.error);
    // A second byte-order mark is named, not left invisible in the column's name.
    const PlanReadResult bom =
        ParsePlan("site.csv", "\xEF\xBB\xBF\xEF\xBB\xBFmac,ip\n02:01,1.2.3.4\n");
    EXPECT_EQ(DescribePlanError(bom.error).rfind("site.csv: line 1: column '\\ufeffmac': unknown "
                                                 "column '\\ufeffmac'; the known columns are ",
                                                 0),
              0u)
        << DescribePlanError(bom.error);
}

// The parser quotes the text it stopped at, which may be most of the file:
// a few dozen characters of it are enough to find it.
TEST(PlanReader, SyntaxErrorsQuoteAShortPieceOfTheOffendingText)
{
    const std::string longText(1 << 20, 'x');
    const std::string wideText = "\xE4\xB8\xAD" + std::string(100, 'y');
    struct Case
    {
        std::string json;
        std::string quoted; // what the message shows of the text read last
    };
    const std::vector<Case> cases = {
        {"[{\"mac\": \"" + longText, "last read: '\"" + std::string(39, 'x') + "...'"},
        {"[{\"mac\": \"" + longText + "\\q\"}]", "last read: '\"" + std::string(39, 'x') + "...'"},
        {"[{\"mac\": \"" + wideText, "last read: '\"\xE4\xB8\xAD" + std::string(38, 'y') + "...'"},
        {"[{\"mac\": tru}]", "last read: '\"mac\": tru}'"},
    };
    for (const Case& c : cases) {
        const PlanReadResult result = ParsePlan("site.json", c.json);
        ASSERT_FALSE(result.plan);
        const std::string message = DescribePlanError(result.error);
        EXPECT_LT(message.size(), 300u);
        EXPECT_NE(message.find(c.quoted), std::string::npos) << message;
    }
}

TEST(PlanReader, Bounds)
{
    std::string rows = "mac\n";
    for (std::size_t i = 0; i < kPlanMaxRows; ++i) {
        rows += "02:" + std::to_string(i) + "\n";
    }
    const PlanReadResult full = ParsePlan("p.csv", rows);
    ASSERT_TRUE(full.plan);
    EXPECT_EQ(full.plan->rows.size(), kPlanMaxRows);

    const PlanReadResult over = ParsePlan("p.csv", rows + "02:x\n");
    ASSERT_FALSE(over.plan);
    EXPECT_EQ(over.error.kind, PlanErrorKind::TooManyRows);
    EXPECT_EQ(over.error.line, kPlanMaxRows + 2);
    EXPECT_EQ(DescribePlanError(over.error),
              "p.csv: line 16386: has more than 16384 rows, the most a plan may have");

    std::string json = "[";
    for (std::size_t i = 0; i <= kPlanMaxRows; ++i) {
        json += i == 0 ? "{\"mac\":\"a\"}" : ",\n{\"mac\":\"a\"}";
    }
    const PlanReadResult overJson = ParsePlan("p.json", json + "]");
    ASSERT_FALSE(overJson.plan);
    EXPECT_EQ(overJson.error.kind, PlanErrorKind::TooManyRows);
    EXPECT_EQ(overJson.error.line, kPlanMaxRows + 1);

    const std::string large(kPlanMaxBytes + 1, ' ');
    const PlanReadResult tooLarge = ParsePlan("p.csv", "mac\n" + large);
    ASSERT_FALSE(tooLarge.plan);
    EXPECT_EQ(DescribePlanError(tooLarge.error),
              "p.csv: is larger than 16 MiB, the most a plan may have");
}

TEST(PlanReader, ReadsFilesWithinTheBound)
{
    const PlanReadResult missing = ReadPlanFile("/nonexistent/plan.csv");
    ASSERT_FALSE(missing.plan);
    EXPECT_EQ(missing.error.kind, PlanErrorKind::CannotRead);
    EXPECT_NE(DescribePlanError(missing.error).find("/nonexistent/plan.csv: cannot be read: "),
              std::string::npos);
    // A device file that never ends is cut at the bound instead of filling memory.
    const PlanReadResult endless = ReadPlanFile("/dev/zero");
    ASSERT_FALSE(endless.plan);
    EXPECT_EQ(endless.error.kind, PlanErrorKind::TooLarge);
}

} // namespace
} // namespace ostrell
