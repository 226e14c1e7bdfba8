// Stands in for a program Windows runs on the tests' behalf (netsh.exe in the
// installer tests, as Wine's knows no advfirewall; the handler of http links
// in the window's shell test): appends its command line, as UTF-8, to the
// file named by OSTRELL_COMMAND_LOG and answers as netsh does.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <windows.h>

int main()
{
    const wchar_t* line = GetCommandLineW();
    const int size = WideCharToMultiByte(CP_UTF8, 0, line, -1, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(size > 0 ? size - 1 : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, line, -1, utf8.data(), size, nullptr, nullptr);
    const char* path = std::getenv("OSTRELL_COMMAND_LOG");
    if (path == nullptr) {
        return 1;
    }
    std::FILE* log = std::fopen(path, "ab");
    if (log == nullptr) {
        return 1;
    }
    std::fprintf(log, "%s\n", utf8.c_str());
    std::fclose(log);
    std::puts("Ok.");
    return 0;
}
