#include "platform/replace_file_system.h"
#include "write_all.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ostrell::platform {
namespace {

ReplaceResult SystemError(int error)
{
    return {ReplaceRefusal::SystemError, std::strerror(error)};
}

} // namespace

ReplaceResult ReplaceBySystem(const std::string& path, std::string_view text)
{
    mode_t mode = 0666; // less the umask, as for any new file
    bool existed = false;
    struct stat status
    {};
    if (lstat(path.c_str(), &status) == 0) {
        if (S_ISLNK(status.st_mode)) {
            return {ReplaceRefusal::SymbolicLink, {}};
        }
        if (!S_ISREG(status.st_mode)) {
            return {ReplaceRefusal::NotRegularFile, {}};
        }
        // Its read and write rights; never a set-user-ID bit on a report.
        mode = status.st_mode & 0777;
        existed = true;
    } else if (errno != ENOENT) {
        return SystemError(errno);
    }

    std::string newName;
    int descriptor = -1;
    for (unsigned attempt = 0; attempt < kReplacementNameAttempts && descriptor < 0; ++attempt) {
        newName = ReplacementNameFor(path, attempt);
        descriptor =
            open(newName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (descriptor < 0 && errno != EEXIST) {
            return SystemError(errno);
        }
    }
    if (descriptor < 0) {
        return SystemError(EEXIST);
    }
    int failure = 0;
    // The new file takes the old one's rights, which the umask may have cut.
    if (existed && fchmod(descriptor, mode) != 0) {
        failure = errno;
    }
    if (failure == 0 && !WriteAll(descriptor, text)) {
        failure = errno;
    }
    // On disk before it takes the name: a crash must not leave an empty file.
    if (failure == 0 && fsync(descriptor) != 0) {
        failure = errno;
    }
    if (close(descriptor) != 0 && failure == 0) {
        failure = errno;
    }
    if (failure == 0 && std::rename(newName.c_str(), path.c_str()) != 0) {
        failure = errno;
    }
    if (failure != 0) {
        unlink(newName.c_str());
        return SystemError(failure);
    }
    return {};
}

} // namespace ostrell::platform
