// scripts/lab.sh itself: the topology and environment it promises, the exit
// status it passes on, and that nothing of a lab outlives its run, also when
// the run is ended by a signal.
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace ostrell {
namespace {

using namespace std::chrono_literals;

// lab.sh started in the background with its output going to a file.
class LabRun
{
public:
    explicit LabRun(std::vector<std::string> arguments)
    {
        char pattern[] = "/tmp/ostrell-lab-script-test.XXXXXX";
        if (::mkdtemp(pattern) == nullptr) {
            return;
        }
        m_directory = pattern;
        std::vector<std::string> argv = {std::string(std::getenv("OSTRELL_SOURCE_DIR")) +
                                         "/scripts/lab.sh"};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        std::vector<char*> pointers;
        for (auto& argument : argv) {
            pointers.push_back(argument.data());
        }
        pointers.push_back(nullptr);
        const std::string output = m_directory + "/output";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        if (::posix_spawn(&m_pid, pointers[0], &actions, nullptr, pointers.data(), environ) != 0) {
            m_pid = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
    }

    ~LabRun()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        std::error_code ignored;
        std::filesystem::remove_all(m_directory, ignored);
    }

    bool Started() const { return m_pid > 0; }
    void Signal(int number) const { ::kill(m_pid, number); }

    // The exit status, or -1 when the run did not end within `timeout`.
    int Wait(std::chrono::milliseconds timeout = 30s)
    {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        int status = 0;
        while (std::chrono::steady_clock::now() < deadline) {
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(10ms);
        }
        return -1;
    }

    std::string Output() const
    {
        std::ifstream file(m_directory + "/output");
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }

    // Waits until the output holds `text`.
    bool WaitForOutput(const std::string& text, std::chrono::milliseconds timeout = 20s) const
    {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < deadline) {
            if (Output().find(text) != std::string::npos) {
                return true;
            }
            std::this_thread::sleep_for(20ms);
        }
        return false;
    }

private:
    std::string m_directory;
    pid_t m_pid = -1;
};

// The run's namespace prefix, taken from the host namespace name it printed.
std::string RunPrefix(const std::string& output)
{
    const auto start = output.find("ostrell-lab-");
    const auto end = output.find("-host", start);
    if (start == std::string::npos || end == std::string::npos) {
        return {};
    }
    return output.substr(start, end - start + 1);
}

bool AnyNamespaceStartsWith(const std::string& prefix)
{
    std::error_code failure;
    for (const auto& entry : std::filesystem::directory_iterator("/run/netns", failure)) {
        if (entry.path().filename().string().rfind(prefix, 0) == 0) {
            return true;
        }
    }
    return false;
}

class LabScriptTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (::geteuid() != 0) {
            GTEST_SKIP() << "the lab needs root";
        }
        if (std::getenv("OSTRELL_LAB_HOST_NS") != nullptr) {
            GTEST_SKIP() << "runs labs of its own; not meant to run inside one";
        }
    }
};

TEST_F(LabScriptTest, GivesTheCommandTheTopologyAndPassesItsStatusOn)
{
    LabRun run({"run", "--fleet", "--", "sh", "-c",
                "echo \"host=$OSTRELL_LAB_HOST_NS\";"
                "echo \"addrs=$OSTRELL_LAB_A_ADDR $OSTRELL_LAB_A2_ADDR $OSTRELL_LAB_B_ADDR\";"
                "ip -4 -o address show | awk '$2 != \"lo\" {print \"if=\" $2 \" \" $4}';"
                "set -- $OSTRELL_LAB_A_DEVICE_NS; echo \"a-devices=$#\";"
                "for ns in $OSTRELL_LAB_A_DEVICE_NS $OSTRELL_LAB_B_DEVICE_NS; do"
                "  ip netns exec $ns ip -4 -o address show dev eth0 | awk '{print \"dev=\" $4}';"
                "  ip netns exec $ns ss -uan | grep -c ':16258 ' | sed 's/^/listening=/';"
                "done; exit 7"});
    ASSERT_TRUE(run.Started());
    EXPECT_EQ(run.Wait(), 7) << run.Output();
    const std::string output = run.Output();
    EXPECT_NE(output.find("addrs=198.18.1.1 198.18.11.1 198.18.2.1\n"), std::string::npos);
    const auto first = output.find("if=lab-a 198.18.1.1/24\n");
    const auto second = output.find("if=lab-a 198.18.11.1/24\n");
    const auto third = output.find("if=lab-b 198.18.2.1/24\n");
    ASSERT_NE(first, std::string::npos) << output;
    EXPECT_LT(first, second);
    EXPECT_LT(second, third);
    EXPECT_NE(third, std::string::npos);
    EXPECT_NE(output.find("a-devices=3\n"), std::string::npos);
    for (const char* device :
         {"dev=198.18.1.10/24", "dev=198.18.1.11/24", "dev=198.18.1.12/24", "dev=198.18.2.10/24"}) {
        EXPECT_NE(output.find(device), std::string::npos) << device;
    }
    std::size_t listening = 0;
    for (auto at = output.find("listening=1\n"); at != std::string::npos;
         at = output.find("listening=1\n", at + 1)) {
        ++listening;
    }
    EXPECT_EQ(listening, 4u) << "one fleet simulator per device namespace\n" << output;

    const std::string prefix = RunPrefix(output);
    ASSERT_FALSE(prefix.empty()) << output;
    EXPECT_FALSE(AnyNamespaceStartsWith(prefix)) << "the lab outlived its run";
}

TEST_F(LabScriptTest, SignalEndsTheCommandAndRemovesTheLab)
{
    LabRun run({"run", "--", "sh", "-c", "echo \"host=$OSTRELL_LAB_HOST_NS\"; sleep 60"});
    ASSERT_TRUE(run.Started());
    ASSERT_TRUE(run.WaitForOutput("-host")) << run.Output();
    const std::string prefix = RunPrefix(run.Output());
    ASSERT_TRUE(AnyNamespaceStartsWith(prefix));

    run.Signal(SIGTERM);
    EXPECT_EQ(run.Wait(5s), 143) << run.Output();
    EXPECT_FALSE(AnyNamespaceStartsWith(prefix)) << "the lab outlived its run";
}

} // namespace
} // namespace ostrell
