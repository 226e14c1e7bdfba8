// Starting and stopping the Linux ostrell-devsim from a Windows test process
// under Wine. Wine starts a Linux program named on a command line, but its
// process handle says nothing about it; so a shell keeps the simulator's
// process number and exit status in files, and signals go through kill.
#include "lab_support.h"

#include <fstream>
#include <sstream>
#include <thread>
#include <windows.h>

namespace ostrell {
namespace {

using namespace std::chrono_literals;

// One argument quoted for a Windows command line, which Wine splits back
// into the Linux program's argument vector.
std::wstring Quoted(const std::string& argument)
{
    std::wstring result = L"\"";
    std::size_t backslashes = 0;
    for (const char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        if (c == '"') {
            result.append(backslashes * 2 + 1, L'\\');
        } else {
            result.append(backslashes, L'\\');
        }
        backslashes = 0;
        result += static_cast<wchar_t>(static_cast<unsigned char>(c));
    }
    result.append(backslashes * 2, L'\\');
    return result + L"\"";
}

// Starts a Linux program and returns at once.
bool StartLinuxProgram(const std::vector<std::string>& argv)
{
    std::wstring commandLine;
    for (const std::string& argument : argv) {
        commandLine += (commandLine.empty() ? L"" : L" ") + Quoted(argument);
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                        nullptr, nullptr, &startup, &process)) {
        return false;
    }
    // Wine starts a Linux program without a Windows process: it reports
    // success with no process handle and stray values in the other fields.
    // Closing that "thread handle" closed some other handle of this
    // process, now and then the engine's next socket.
    if (process.hProcess != nullptr) {
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    return true;
}

std::optional<long long> ReadNumber(const std::filesystem::path& path)
{
    std::ifstream file(path);
    std::string line;
    // Only a whole line counts: the shell may still be writing it.
    if (!std::getline(file, line) || file.eof() || line.empty()) {
        return std::nullopt;
    }
    return std::stoll(line);
}

} // namespace

std::string DevSimPath(const std::filesystem::path& path)
{
    using UnixName = char*(CDECL*)(const wchar_t*);
    static const auto unixName = reinterpret_cast<UnixName>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (unixName == nullptr) {
        return path.string(); // not under Wine: nothing runs the simulator anyway
    }
    char* name = unixName(std::filesystem::absolute(path).wstring().c_str());
    if (name == nullptr) {
        return path.string();
    }
    std::string result = name;
    HeapFree(GetProcessHeap(), 0, name);
    return result;
}

long long DevSim::Start(const std::string& networkNamespace, std::vector<std::string> arguments)
{
    const std::string directory = DevSimPath(m_directory);
    // $1 the directory, $2 the namespace, then the program and its arguments.
    const std::string script =
        "PATH=/usr/sbin:/usr/bin:/sbin:/bin; export PATH; d=$1; ns=$2; shift 2; "
        "ip netns exec \"$ns\" \"$@\" --record \"$d/record.jsonl\" --ready-file \"$d/ready\" "
        "</dev/null >\"$d/output.log\" 2>&1 & "
        "echo $! >\"$d/pid\"; wait $!; echo $? >\"$d/status\"";
    std::vector<std::string> argv = {
        "/bin/sh", "-c", script, "devsim", directory, networkNamespace, LabEnv::DevSimProgram()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    if (!StartLinuxProgram(argv)) {
        return -1;
    }
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < deadline) {
        if (const auto pid = ReadNumber(m_directory / "pid")) {
            return *pid;
        }
        std::this_thread::sleep_for(10ms);
    }
    return -1;
}

std::optional<int> DevSim::Reap()
{
    if (const auto status = ReadNumber(m_directory / "status")) {
        return static_cast<int>(*status);
    }
    return std::nullopt;
}

void DevSim::SendSignal(bool kill)
{
    StartLinuxProgram({"/bin/kill", kill ? "-KILL" : "-TERM", std::to_string(m_pid)});
}

} // namespace ostrell
