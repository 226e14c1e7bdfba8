/*
 * Guards a file replacement with the checks that are the same on every system, then leaves the
 * disk work to ReplaceBySystem. The files to keep are compared first, so a refusal for one of them
 * comes before anything is created. The naming helper here is called back by the system code for
 * its temporary file.
 */
#include "platform/replace_file.h"

#include "platform/replace_file_system.h"

#include <filesystem>

namespace ostrell::platform {

ReplaceResult ReplaceFileWhole(const std::string& path, std::string_view text,
                               std::span<const std::string> keep)
{
    for (const std::string& kept : keep) {
        if (SameFile(path, kept)) {
            return {ReplaceRefusal::KeptFile, {}};
        }
    }
    return ReplaceBySystem(path, text);
}

std::string DescribeReplaceRefusal(const ReplaceResult& result)
{
    switch (result.refusal) {
    case ReplaceRefusal::None:
        return "written";
    case ReplaceRefusal::SymbolicLink:
        return "is a symbolic link; it is not written through";
    case ReplaceRefusal::NotRegularFile:
        return "is not a regular file (a pipe, device or folder)";
    case ReplaceRefusal::KeptFile:
        return "is a file this run reads";
    case ReplaceRefusal::SystemError:
        break;
    }
    return result.systemReason;
}

namespace {

std::filesystem::path PathOf(const std::string& utf8)
{
    // Going through char8_t makes the bytes count as UTF-8 whatever the system's narrow encoding
    // is.
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

} // namespace

bool SameFile(const std::string& a, const std::string& b)
{
    std::error_code error;
    // Equal names match even when no such file exists, which equivalent() alone could not tell.
    // Its errors count as "not the same".
    return a == b || std::filesystem::equivalent(PathOf(a), PathOf(b), error);
}

std::string ReplacementNameFor(const std::string& path, unsigned attempt)
{
    const std::filesystem::path name = PathOf(path);
    const std::u8string leaf = name.filename().u8string();
    // For "/tmp/report.txt" and attempt 0 the result is "/tmp/.report.txt.0.new". Staying in the
    // same folder lets the later rename avoid crossing file systems.
    const std::string hidden =
        "." + std::string(leaf.begin(), leaf.end()) + "." + std::to_string(attempt) + ".new";
    const std::u8string result = (name.parent_path() / PathOf(hidden)).u8string();
    return {result.begin(), result.end()};
}

} // namespace ostrell::platform
