// A file written whole: the new text takes the name's place or nothing
// changes. Symbolic links, pipes and folders under the name are refused with
// nothing written through them, files to keep are refused by any of their
// names, and a full disk leaves the old file as it was and no fragment.
#include "platform/replace_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sched.h>
#include <sstream>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace ostrell::platform {
namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

void Write(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// The names in the folder, to show no new file was left behind.
std::vector<std::string> Names(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

class ReplaceFileTest : public testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/ostrell-replace-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        Write(folder / "plan.csv", "the plan\n");
        Write(folder / "pw.txt", "secret\n");
        Write(folder / "victim", "not yours\n");
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    fs::path folder;
};

TEST_F(ReplaceFileTest, RefusesNamesThatAreNotAFileOfItsOwn)
{
    fs::create_symlink(folder / "victim", folder / "link.csv");
    fs::create_symlink(folder / "nowhere", folder / "dangling.csv");
    ASSERT_EQ(mkfifo((folder / "pipe.csv").c_str(), 0600), 0);
    fs::create_directory(folder / "folder.csv");
    fs::create_hard_link(folder / "pw.txt", folder / "pw-again.csv");
    const std::vector<std::string> keep = {(folder / "plan.csv").string(),
                                           (folder / "pw.txt").string()};
    struct Case
    {
        std::string name;
        ReplaceRefusal refusal;
    };
    const std::vector<Case> cases = {
        {"link.csv", ReplaceRefusal::SymbolicLink},
        {"dangling.csv", ReplaceRefusal::SymbolicLink},
        {"pipe.csv", ReplaceRefusal::NotRegularFile},
        {"folder.csv", ReplaceRefusal::NotRegularFile},
        {"plan.csv", ReplaceRefusal::KeptFile},
        {"pw-again.csv", ReplaceRefusal::KeptFile},
        {"./pw.txt", ReplaceRefusal::KeptFile},
    };
    const std::vector<std::string> before = Names(folder);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ReplaceResult result = ReplaceFileWhole((folder / c.name).string(), "report\n", keep);
        EXPECT_EQ(result.refusal, c.refusal) << result.systemReason;
        EXPECT_FALSE(DescribeReplaceRefusal(result).empty());
    }
    EXPECT_EQ(Read(folder / "victim"), "not yours\n");
    EXPECT_EQ(Read(folder / "plan.csv"), "the plan\n");
    EXPECT_EQ(Read(folder / "pw.txt"), "secret\n");
    EXPECT_FALSE(fs::exists(folder / "nowhere"));
    EXPECT_EQ(Names(folder), before);
}

TEST_F(ReplaceFileTest, ReplacesAFileWholeKeepingItsRights)
{
    Write(folder / "old.json", std::string(100000, 'x'));
    ASSERT_EQ(chmod((folder / "old.json").c_str(), 0640), 0);
    ASSERT_TRUE(ReplaceFileWhole((folder / "old.json").string(), "[]\n").Written());
    ASSERT_TRUE(ReplaceFileWhole((folder / "new.csv").string(), "a,b\n").Written());
    EXPECT_EQ(Read(folder / "old.json"), "[]\n");
    EXPECT_EQ(Read(folder / "new.csv"), "a,b\n");
    struct stat status
    {};
    ASSERT_EQ(stat((folder / "old.json").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    // A name left by a run that was killed is stepped past, and stays.
    Write(folder / ".new.csv.0.new", "left over");
    ASSERT_TRUE(ReplaceFileWhole((folder / "new.csv").string(), "c,d\n").Written());
    EXPECT_EQ(Read(folder / "new.csv"), "c,d\n");
    EXPECT_EQ(Names(folder), (std::vector<std::string>{".new.csv.0.new", "new.csv", "old.json",
                                                       "plan.csv", "pw.txt", "victim"}));
}

// A folder on a file system of a few kilobytes, in a mount namespace of the
// test's own (root only): a report larger than the room fails with the
// system's reason, the old report stays whole and nothing else is left.
TEST_F(ReplaceFileTest, AFullDiskLeavesTheOldFileAndNoFragment)
{
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (unshare(CLONE_NEWNS) != 0 ||
            mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            _exit(77);
        }
        const fs::path small = folder / "small";
        fs::create_directory(small);
        if (mount("tmpfs", small.c_str(), "tmpfs", 0, "size=16k") != 0) {
            _exit(77);
        }
        Write(small / "report.csv", "preview\n");
        const ReplaceResult result =
            ReplaceFileWhole((small / "report.csv").string(), std::string(1 << 20, 'r'));
        const bool failedWithReason = result.refusal == ReplaceRefusal::SystemError &&
                                      result.systemReason == std::strerror(ENOSPC);
        const bool oldKept = Read(small / "report.csv") == "preview\n";
        const bool nothingLeft = Names(small) == std::vector<std::string>{"report.csv"};
        _exit(failedWithReason && oldKept && nothingLeft ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77) {
        GTEST_SKIP() << "no mount namespace here (needs root)";
    }
    EXPECT_EQ(WEXITSTATUS(status), 0)
        << "the write did not fail with ENOSPC, or left the old file changed or a fragment";
}

} // namespace
} // namespace ostrell::platform
