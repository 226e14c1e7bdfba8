// Files that hold secrets: created private to their owner, read with a bound.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ostrell::platform {

// A file only its owner may read or write: created (or emptied) with mode
// 0600, never through a symbolic link, and made private even when it already
// existed with wider rights. Closed when the object goes.
class PrivateFile
{
public:
    // nullopt, with the reason in `error`, when the file cannot be created or
    // made private.
    static std::optional<PrivateFile> Create(const std::string& path, std::string& error);

    PrivateFile(PrivateFile&& other) noexcept;
    PrivateFile& operator=(PrivateFile&& other) noexcept;
    PrivateFile(const PrivateFile&) = delete;
    PrivateFile& operator=(const PrivateFile&) = delete;
    ~PrivateFile();

    // Writes all of `text`; false when the system refused.
    bool Write(std::string_view text);

private:
    explicit PrivateFile(std::intptr_t handle) : m_handle(handle) {}

    // A descriptor on POSIX systems, a HANDLE on Windows; -1 for none.
    std::intptr_t m_handle = -1;
};

// The bound of a file that holds one secret, such as a password file: room
// for the secret and its line end many times over.
inline constexpr std::size_t kMaxSecretFileBytes = 4096;

struct BoundedRead
{
    std::string content;   // at most the bound
    bool tooLarge = false; // the file held more than the bound
};

// Reads at most `maxBytes` of a file (a device file such as /dev/zero
// included, so memory cannot grow without end); nullopt with the reason in
// `error` when it cannot be read.
std::optional<BoundedRead> ReadFileBounded(const std::string& path, std::size_t maxBytes,
                                           std::string& error);

// True when the group or other users may read the file; false too when it
// cannot be examined.
bool ReadableByOthers(const std::string& path);

} // namespace ostrell::platform
