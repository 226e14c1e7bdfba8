// Writing a file whole: the text goes to a new file in the same folder, which
// then takes the name's place in one step. A reader sees the old content or
// the new, never a part; a write that fails (a full disk) leaves the old file
// as it was and no fragment. The name is never written through: a symbolic
// link, a pipe, a device or a folder under it is refused, as is a file the
// caller must not lose (the input a run reads from).
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace ostrell::platform {

enum class ReplaceRefusal
{
    None,           // written
    SymbolicLink,   // the name is a symbolic link (or another reparse point)
    NotRegularFile, // the name is a pipe, device, socket or folder
    KeptFile,       // the name is one of the files to keep
    SystemError,    // the system refused; its reason in `systemReason`
};

struct ReplaceResult
{
    ReplaceRefusal refusal = ReplaceRefusal::None;
    std::string systemReason; // with SystemError

    bool Written() const { return refusal == ReplaceRefusal::None; }
};

// Replaces (or creates) `path` with exactly `text`. `keep` names files that
// must not be replaced: the same name, or another name of one existing file.
// An existing file's rights are kept; a new file gets the usual ones.
ReplaceResult ReplaceFileWhole(const std::string& path, std::string_view text,
                               std::span<const std::string> keep = {});

// Plain English words for a refusal, such as "is a symbolic link"; for
// SystemError the system's reason.
std::string DescribeReplaceRefusal(const ReplaceResult& result);

// True when `a` and `b` are the same name, or both name one existing file (a
// hard link, another spelling of the path, a link to it).
bool SameFile(const std::string& a, const std::string& b);

// The name of the new file beside `path` that a replacement is written to
// first: hidden, in the same folder, told apart by `attempt`.
std::string ReplacementNameFor(const std::string& path, unsigned attempt);

} // namespace ostrell::platform
