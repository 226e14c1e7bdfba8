/*
 * Keeps secrets in files that their owner alone may read, and reads files back up to a size bound.
 * Create opens the path, tightens its mode and hands over an object owning the descriptor; Write
 * sends text through that descriptor, and the destructor closes it. A handle of -1 means nothing
 * is owned, which is how a moved-from object avoids a second close. ReadFileBounded and
 * ReadableByOthers work from a path alone and share no state with the class.
 */
#include "platform/private_file.h"
#include "platform/secure_wipe.h"
#include "write_all.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace ostrell::platform {

std::optional<PrivateFile> PrivateFile::Create(const std::string& path, std::string& error)
{
    const int descriptor =
        open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor < 0) {
        error = "cannot create " + path + ": " + std::strerror(errno);
        return std::nullopt;
    }
    // The object owns the descriptor from here on, so the early return below closes it through the
    // destructor.
    PrivateFile file(descriptor);
    // The mode given to open() applies only to a new file.
    if (fchmod(descriptor, 0600) != 0) {
        error = "cannot make " + path + " private to its owner: " + std::strerror(errno);
        return std::nullopt;
    }
    return file;
}

PrivateFile::PrivateFile(PrivateFile&& other) noexcept : m_handle(std::exchange(other.m_handle, -1))
{}

PrivateFile& PrivateFile::operator=(PrivateFile&& other) noexcept
{
    // Without this test a self-move would close the descriptor and then keep its number.
    if (this != &other) {
        if (m_handle >= 0) {
            close(static_cast<int>(m_handle));
        }
        m_handle = std::exchange(other.m_handle, -1);
    }
    return *this;
}

PrivateFile::~PrivateFile()
{
    if (m_handle >= 0) {
        close(static_cast<int>(m_handle));
    }
}

bool PrivateFile::Write(std::string_view text)
{
    return WriteAll(static_cast<int>(m_handle), text);
}

std::optional<BoundedRead> ReadFileBounded(const std::string& path, std::size_t maxBytes,
                                           std::string& error)
{
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        error = std::strerror(errno);
        return std::nullopt;
    }
    BoundedRead result;
    // One byte past the bound tells "exactly the bound" from "more".
    std::string buffer(maxBytes + 1, '\0');
    // The file may hold a password: what a failed read leaves is wiped.
    const WipeOnExit wipe(buffer);
    std::size_t filled = 0;
    // A read may return less than was asked for, so the loop goes on to end of file or a full
    // buffer. With maxBytes 4 the buffer has 5 bytes: a 4-byte file stops at filled 4 and fits, a
    // 9-byte file stops at 5 and is reported too large, with 4 bytes kept.
    while (filled < buffer.size()) {
        const ssize_t got = read(descriptor, buffer.data() + filled, buffer.size() - filled);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            // The reason is taken before close(), which may change errno.
            error = std::strerror(errno);
            close(descriptor);
            return std::nullopt;
        }
        if (got == 0) {
            break;
        }
        filled += static_cast<std::size_t>(got);
    }
    close(descriptor);
    result.tooLarge = filled > maxBytes;
    buffer.resize(std::min(filled, maxBytes));
    result.content = std::move(buffer);
    return result;
}

bool ReadableByOthers(const std::string& path)
{
    struct stat status
    {};
    // A file that cannot be examined, such as a missing one, counts as not readable by others.
    if (stat(path.c_str(), &status) != 0) {
        return false;
    }
    return (status.st_mode & (S_IRGRP | S_IROTH)) != 0;
}

} // namespace ostrell::platform
