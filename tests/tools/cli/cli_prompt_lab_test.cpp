// ostrell-cli's password prompt on a terminal, inside the network lab: no
// echo while the password is typed, and the terminal restored afterwards,
// also when Ctrl+C ends the prompt.
#include "cli_lab_fixture.h"
#include "pty_program.h"

#include <csignal>
#include <sys/wait.h>

namespace ostrell::cli::lab {
namespace {

TEST_F(CliLabTest, AsksForThePasswordWithoutEchoOnATerminal)
{
    using testing_support::PtyProgram;
    const std::string cli = LabEnv::BinDir() + "/ostrell-cli";
    const std::vector<std::string> environment = {"LANG=C.UTF-8"};
    const std::string a = LabEnv::AAddress();

    PtyProgram typed(cli, {"reboot", "--mac", kMac1, "--interface", a, "--wait", kWait},
                     environment);
    ASSERT_TRUE(typed.Started());
    ASSERT_TRUE(typed.WaitForOutput("Password: ")) << typed.Output();
    EXPECT_FALSE(typed.EchoOn());
    typed.Type(std::string(kPassword) + "\n");
    const int status = typed.Wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << typed.Output();
    EXPECT_NE(typed.Output().find(std::string("reboot command sent to ") + kMac1),
              std::string::npos)
        << typed.Output();
    EXPECT_EQ(typed.Output().find(kPassword), std::string::npos);
    EXPECT_TRUE(typed.EchoOn());
    const auto reboots = m_sim->WaitForReceived("reboot", 1);
    ASSERT_EQ(reboots.size(), 1u);
    EXPECT_TRUE(reboots[0].accepted) << reboots[0].reason;

    // Ctrl+C at the prompt: nothing is sent and the terminal echoes again.
    PtyProgram interrupted(cli, {"reboot", "--mac", kMac2, "--interface", a, "--wait", kWait},
                           environment);
    ASSERT_TRUE(interrupted.WaitForOutput("Password: ")) << interrupted.Output();
    EXPECT_FALSE(interrupted.EchoOn());
    interrupted.Signal(SIGINT);
    const int interruptedStatus = interrupted.Wait();
    EXPECT_TRUE(WIFSIGNALED(interruptedStatus) && WTERMSIG(interruptedStatus) == SIGINT);
    EXPECT_TRUE(interrupted.EchoOn());
    EXPECT_EQ(m_sim->Received("reboot").size(), 1u);
}

} // namespace
} // namespace ostrell::cli::lab
