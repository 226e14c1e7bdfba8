/*
 * Replaces a file on Windows by writing a new one beside it and moving that over the name.
 * ExaminePresent first decides whether the name may be replaced; then a free temporary name is
 * claimed, filled, flushed, closed and moved. The first failure is kept in one variable that makes
 * the later steps skip, so cleanup and the error result sit in one place at the end.
 */
#include "platform/replace_file_system.h"
#include "platform/winsock_session.h"
#include "wide_text.h"

#include <windows.h>

namespace ostrell::platform {
namespace {

ReplaceResult SystemError(DWORD error)
{
    return {ReplaceRefusal::SystemError, WindowsErrorText(error)};
}

// Whether the name may be replaced: nothing there, or a file.
ReplaceResult ExaminePresent(const std::wstring& path)
{
    // The name itself, never what a link points to; a folder opens too.
    const HANDLE handle = CreateFileW(
        path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        // Just a missing file leaves the name free to create. Other errors, a missing folder among
        // them, are passed on as system errors.
        if (error == ERROR_FILE_NOT_FOUND) {
            return {};
        }
        return SystemError(error);
    }
    ReplaceResult result;
    BY_HANDLE_FILE_INFORMATION information{};
    // The type is tested first because the attributes queried next are those of a disk file.
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        result.refusal = ReplaceRefusal::NotRegularFile;
    } else if (!GetFileInformationByHandle(handle, &information)) {
        result = SystemError(GetLastError());
    } else if ((information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        // Tested before the folder attribute, since a link to a folder carries both and should be
        // reported as a link.
        result.refusal = ReplaceRefusal::SymbolicLink;
    } else if ((information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        result.refusal = ReplaceRefusal::NotRegularFile;
    }
    CloseHandle(handle);
    return result;
}

} // namespace

ReplaceResult ReplaceBySystem(const std::string& path, std::string_view text)
{
    const std::wstring target = WideFromUtf8(path);
    // Nothing has been written yet: here Written() merely means that no refusal was found.
    if (ReplaceResult present = ExaminePresent(target); !present.Written()) {
        return present;
    }

    std::wstring newName;
    HANDLE handle = INVALID_HANDLE_VALUE;
    for (unsigned attempt = 0; attempt < kReplacementNameAttempts && handle == INVALID_HANDLE_VALUE;
         ++attempt) {
        newName = WideFromUtf8(ReplacementNameFor(path, attempt));
        handle = CreateFileW(newName.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
        // CREATE_NEW never opens an existing file, so a leftover from an earlier run moves the
        // loop on to the next attempt. Another error would not be cured by a new name and ends the
        // search.
        if (handle == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) {
            return SystemError(GetLastError());
        }
    }
    if (handle == INVALID_HANDLE_VALUE) {
        return SystemError(ERROR_FILE_EXISTS);
    }
    DWORD failure = 0;
    while (failure == 0 && !text.empty()) {
        DWORD written = 0;
        if (!WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr)) {
            failure = GetLastError();
        }
        // A write may take part of the text; the rest goes out in the next round.
        text.remove_prefix(written);
    }
    // On disk before it takes the name: a crash must not leave an empty file.
    if (failure == 0 && !FlushFileBuffers(handle)) {
        failure = GetLastError();
    }
    // The handle was opened without sharing, so it must be closed before the file can be moved or
    // deleted.
    CloseHandle(handle);
    if (failure == 0 && !MoveFileExW(newName.c_str(), target.c_str(),
                                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        failure = GetLastError();
    }
    if (failure != 0) {
        // The error code was saved earlier, so this call cannot overwrite the reason that is
        // reported.
        DeleteFileW(newName.c_str());
        return SystemError(failure);
    }
    return {};
}

} // namespace ostrell::platform
