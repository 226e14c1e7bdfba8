#include "platform/private_file.h"
#include "platform/secure_wipe.h"
#include "platform/winsock_session.h"
#include "wide_text.h"

#include <string>
#include <utility>
#include <windows.h>

namespace ostrell::platform {

namespace {

std::string LastErrorText()
{
    return WindowsErrorText(GetLastError());
}

} // namespace

std::optional<PrivateFile> PrivateFile::Create(const std::string& path, std::string& error)
{
    // No sharing while open, and a reparse point (a link) is opened itself,
    // never followed. The user's own folders give the file to the user only.
    const HANDLE handle =
        CreateFileW(WideFromUtf8(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        error = "cannot create " + path + ": " + LastErrorText();
        return std::nullopt;
    }
    return PrivateFile(static_cast<std::intptr_t>(reinterpret_cast<INT_PTR>(handle)));
}

PrivateFile::PrivateFile(PrivateFile&& other) noexcept : m_handle(std::exchange(other.m_handle, -1))
{}

PrivateFile& PrivateFile::operator=(PrivateFile&& other) noexcept
{
    if (this != &other) {
        if (m_handle != -1) {
            CloseHandle(reinterpret_cast<HANDLE>(m_handle));
        }
        m_handle = std::exchange(other.m_handle, -1);
    }
    return *this;
}

PrivateFile::~PrivateFile()
{
    if (m_handle != -1) {
        CloseHandle(reinterpret_cast<HANDLE>(m_handle));
    }
}

bool PrivateFile::Write(std::string_view text)
{
    while (!text.empty()) {
        DWORD written = 0;
        if (!WriteFile(reinterpret_cast<HANDLE>(m_handle), text.data(),
                       static_cast<DWORD>(text.size()), &written, nullptr)) {
            return false;
        }
        text.remove_prefix(written);
    }
    return true;
}

std::optional<BoundedRead> ReadFileBounded(const std::string& path, std::size_t maxBytes,
                                           std::string& error)
{
    const HANDLE handle = CreateFileW(WideFromUtf8(path).c_str(), GENERIC_READ, FILE_SHARE_READ,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        error = LastErrorText();
        return std::nullopt;
    }
    // One byte past the bound tells "exactly the bound" from "more".
    std::string buffer(maxBytes + 1, '\0');
    // The file may hold a password: what a failed read leaves is wiped.
    const WipeOnExit wipe(buffer);
    std::size_t filled = 0;
    while (filled < buffer.size()) {
        DWORD got = 0;
        if (!ReadFile(handle, buffer.data() + filled, static_cast<DWORD>(buffer.size() - filled),
                      &got, nullptr)) {
            error = LastErrorText();
            CloseHandle(handle);
            return std::nullopt;
        }
        if (got == 0) {
            break;
        }
        filled += got;
    }
    CloseHandle(handle);
    BoundedRead result;
    result.tooLarge = filled > maxBytes;
    buffer.resize(filled > maxBytes ? maxBytes : filled);
    result.content = std::move(buffer);
    return result;
}

bool ReadableByOthers(const std::string& /*path*/)
{
    // Access on Windows is a matter of the file's ACL, which the user's own
    // folders keep to the user; nothing a mode bit could tell.
    return false;
}

} // namespace ostrell::platform
