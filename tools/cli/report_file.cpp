#include "cli/report_file.h"

#include "cli/cli_error.h"
#include "device_export/terminal_safe.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace ostrell::cli {
namespace {

struct FileCloser
{
    void operator()(std::FILE* file) const { std::fclose(file); }
};

} // namespace

void WriteReportFile(const std::string& path, const std::string& text)
{
    const auto fail = [&path] {
        throw CliError("the report " + ControlsAsEscapes(path) +
                       " could not be written: " + std::strerror(errno));
    };
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        fail();
    }
    if (std::fwrite(text.data(), 1, text.size(), file.get()) != text.size() ||
        std::fflush(file.get()) != 0) {
        fail();
    }
    if (std::fclose(file.release()) != 0) {
        fail();
    }
}

} // namespace ostrell::cli
