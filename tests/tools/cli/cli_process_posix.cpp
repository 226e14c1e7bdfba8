/*
 * Starts a program with posix_spawn, waits for it to end and returns its exit status and both
 * outputs. The outputs go to files in a fresh temporary directory and not through pipes, so a
 * program that prints a lot cannot block while the parent only waits. The files are read after the
 * wait, and the directory goes when RunProgram returns. There is no time limit on the wait.
 */
#include "cli_process.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace ostrell::cli::testing_support {
namespace {

// A temporary directory for the two output files, removed with its content.
class TempDirectory
{
public:
    TempDirectory()
    {
        // mkdtemp replaces the X characters in place, so it needs a writable string, and the path
        // is known only afterwards.
        std::string pattern =
            (std::filesystem::temp_directory_path() / "ostrell-cli-run-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("mkdtemp failed");
        }
        m_path = pattern;
    }
    ~TempDirectory() { std::filesystem::remove_all(m_path); }
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;

    std::filesystem::path operator/(const char* name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

// Owns the list of files to open in the child. It cannot be copied, since two owners would destroy
// the same list twice.
class SpawnActions
{
public:
    SpawnActions() { ::posix_spawn_file_actions_init(&m_actions); }
    ~SpawnActions() { ::posix_spawn_file_actions_destroy(&m_actions); }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;

    void Open(int fd, const std::string& path, int flags)
    {
        ::posix_spawn_file_actions_addopen(&m_actions, fd, path.c_str(), flags, 0600);
    }
    const posix_spawn_file_actions_t* get() const { return &m_actions; }

private:
    posix_spawn_file_actions_t m_actions;
};

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

} // namespace

// The pointers lead into the caller's strings, so the vector must outlive them and must not be
// changed while they are in use.
std::vector<char*> CStrings(std::vector<std::string>& strings)
{
    std::vector<char*> pointers;
    for (std::string& s : strings) {
        pointers.push_back(s.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

ProcessResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::vector<std::string>& environment)
{
    // Declared first and so destroyed last, after the outputs have been read.
    const TempDirectory directory;
    const std::string outPath = (directory / "out").string();
    const std::string errPath = (directory / "err").string();
    SpawnActions actions;
    actions.Open(STDIN_FILENO, "/dev/null", O_RDONLY);
    actions.Open(STDOUT_FILENO, outPath, O_WRONLY | O_CREAT | O_TRUNC);
    actions.Open(STDERR_FILENO, errPath, O_WRONLY | O_CREAT | O_TRUNC);

    // By convention the first argument is the program's own name.
    std::vector<std::string> argv = {program};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<std::string> envp = environment;
    std::vector<char*> argvPointers = CStrings(argv);
    std::vector<char*> envpPointers = CStrings(envp);

    pid_t pid = -1;
    ProcessResult result;
    // posix_spawn takes the path as it is, without searching PATH. On failure the status keeps its
    // initial -1.
    if (::posix_spawn(&pid, program.c_str(), actions.get(), nullptr, argvPointers.data(),
                      envpPointers.data()) != 0) {
        result.err = "could not start " + program;
        return result;
    }
    int status = 0;
    pid_t waited = -1;
    // A signal can interrupt the wait while the child still runs, so EINTR means waiting again.
    do {
        waited = ::waitpid(pid, &status, 0);
    } while (waited < 0 && errno == EINTR);
    // A child ended by a signal has no exit status and gives -1.
    result.status = waited == pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = ReadFile(outPath);
    result.err = ReadFile(errPath);
    return result;
}

} // namespace ostrell::cli::testing_support
