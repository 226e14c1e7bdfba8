/*
 * Starts a program with CreateProcessW, waits for it without a time limit and returns its exit
 * code and both outputs. Windows takes one command line and one environment block, so the
 * arguments are quoted and joined, and the variables packed into a single wide string. The child
 * writes to two inherited file handles; these are closed before the files are read back and their
 * directory removed.
 */
#include "cli_process.h"
#include "lab_support.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <windows.h>

namespace ostrell::cli::testing_support {
namespace {

// Without these a Windows program cannot start Winsock or find its temporary
// directory.
constexpr const char* kKeptVariables[] = {"SystemRoot", "windir", "TEMP", "TMP", "PATH"};

std::wstring Wide(const std::string& text)
{
    // MultiByteToWideChar treats a length of 0 as an error, so empty text is answered here.
    if (text.empty()) {
        return {};
    }
    // The first call only measures. With the length given explicitly no terminating NUL is
    // counted, so the result has exactly the converted characters.
    const int size =
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring result(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(),
                        size);
    return result;
}

// Quotes one argument so that the usual Windows parsing gives it back unchanged. Backslashes are
// special there only in front of a quote, so they are counted and written once the next character
// is known.
std::wstring Quoted(const std::string& argument)
{
    std::wstring result = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : Wide(argument)) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Before a quote each backslash is doubled and one more added for the quote itself: one
        // backslash and a quote become three backslashes and a quote. Before other characters the
        // count stays as it is.
        result.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        result += c;
    }
    // Backslashes at the end stand before the closing quote, so they are doubled; otherwise the
    // last one would escape it.
    result.append(backslashes * 2, L'\\');
    return result + L"\"";
}

// Closes a handle when it goes.
class Handle
{
public:
    explicit Handle(HANDLE handle = nullptr) : m_handle(handle) {}
    ~Handle()
    {
        // Both values must be checked, as CreateFileW reports failure with INVALID_HANDLE_VALUE
        // and not with null.
        if (m_handle != nullptr && m_handle != INVALID_HANDLE_VALUE) {
            CloseHandle(m_handle);
        }
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE get() const { return m_handle; }

private:
    HANDLE m_handle;
};

HANDLE InheritableFile(const std::filesystem::path& path, DWORD access, DWORD disposition)
{
    // The TRUE makes the handle inheritable; without it the child could not use the file as a
    // standard stream.
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    return CreateFileW(path.wstring().c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                       disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// The program's text output, with Windows' CR LF line ends read as LF.
std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Drops a CR only directly before an LF, so a lone CR in the output stays visible to the
        // tests.
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
            result += text[i];
        }
    }
    return result;
}

// A fresh directory for the two output files, removed with its content.
class TempDirectory
{
public:
    TempDirectory() : m_path(UniqueTempPath("ostrell-cli-run"))
    {
        std::filesystem::create_directory(m_path);
    }
    ~TempDirectory()
    {
        // With an error code remove_all reports failure without throwing, which a destructor must
        // not do.
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;

    std::filesystem::path operator/(const char* name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

} // namespace

ProcessResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::vector<std::string>& environment)
{
    const TempDirectory directory;
    ProcessResult result;
    {
        // The inner scope closes these handles before the files are read and, on the early return
        // too, before the directory is removed; Windows would not delete files still held open
        // this way.
        const Handle in(InheritableFile("NUL", GENERIC_READ, OPEN_EXISTING));
        const Handle out(InheritableFile(directory / "out", GENERIC_WRITE, CREATE_ALWAYS));
        const Handle err(InheritableFile(directory / "err", GENERIC_WRITE, CREATE_ALWAYS));

        // No separate program name is passed below, so Windows takes it from the first quoted
        // part; the quotes keep a path with spaces together.
        std::wstring commandLine = Quoted(program + ".exe");
        for (const std::string& argument : arguments) {
            commandLine += L" " + Quoted(argument);
        }
        // A block of NUL-terminated entries, ended by one more NUL.
        std::wstring block;
        for (const std::string& entry : environment) {
            block += Wide(entry) + L'\0';
        }
        // Variables that are not set in this process are left out.
        for (const char* name : kKeptVariables) {
            if (const char* value = std::getenv(name)) {
                block += Wide(std::string(name) + "=" + value) + L'\0';
            }
        }
        block += L'\0';

        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        // Without this flag the three handles below are ignored.
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = in.get();
        startup.hStdOutput = out.get();
        startup.hStdError = err.get();
        PROCESS_INFORMATION process{};
        // CreateProcessW may write into the command line, hence the mutable data(). TRUE lets the
        // child inherit the handles, and the Unicode flag is needed because the block holds wide
        // characters.
        if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE,
                            CREATE_UNICODE_ENVIRONMENT | CREATE_NO_WINDOW, block.data(), nullptr,
                            &startup, &process)) {
            result.err = "could not start " + program;
            return result;
        }
        // The caller owns both the thread and the process handle, and each has to be closed.
        const Handle thread(process.hThread);
        const Handle child(process.hProcess);
        WaitForSingleObject(child.get(), INFINITE);
        DWORD code = 0;
        // If the code cannot be read, the status stays -1.
        if (GetExitCodeProcess(child.get(), &code)) {
            result.status = static_cast<int>(code);
        }
    }
    result.out = ReadText(directory / "out");
    result.err = ReadText(directory / "err");
    return result;
}

} // namespace ostrell::cli::testing_support
