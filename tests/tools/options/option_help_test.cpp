// The option list of a --help text, laid out from the rows.
#include "option_help.h"

#include <gtest/gtest.h>

namespace ostrell::tool_options {
namespace {

TEST(OptionHelp, LaysOutEntriesBesideUnderAndInGroups)
{
    constexpr Option kOptions[] = {
        {.name = "--wait",
         .value = ValueKind::Required,
         .valueName = "MS",
         .help = "how long\nto wait",
         .section = "Timing:"},
        // Too long for the column: the help starts under it.
        {.name = "--password-file",
         .value = ValueKind::Required,
         .valueName = "FILE",
         .help = "\nread the password\nfrom FILE"},
        // Rows without help lines share the next row's entry.
        {.name = "--ip", .value = ValueKind::Required},
        {.name = "--mask", .value = ValueKind::Required},
        {.name = "--dns", .value = ValueKind::Required, .help = "\nnew addresses"},
        {.name = "--stats", .help = "counters", .section = "Output:"},
        // A group with no help lines at all is not listed.
        {.name = "--user", .value = ValueKind::Required},
    };
    EXPECT_EQ(OptionHelp(kOptions, 20), "\n"
                                        "Timing:\n"
                                        "  --wait MS         how long\n"
                                        "                    to wait\n"
                                        "  --password-file FILE\n"
                                        "                    read the password\n"
                                        "                    from FILE\n"
                                        "  --ip, --mask, --dns\n"
                                        "                    new addresses\n"
                                        "\n"
                                        "Output:\n"
                                        "  --stats           counters\n");
}

TEST(HelpEntry, KeepsTwoSpacesAfterAHeadingWiderThanTheColumn)
{
    EXPECT_EQ(HelpEntry("--reply unicast|broadcast", "answer", 20),
              "  --reply unicast|broadcast  answer\n");
    EXPECT_EQ(HelpEntry("--help, --version", "", 20), "  --help, --version\n");
}

} // namespace
} // namespace ostrell::tool_options
