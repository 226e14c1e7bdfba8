// Wiping secrets (passwords and the buffers that carried them) once they are
// no longer needed, with writes the compiler may not drop as dead stores.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <type_traits>

namespace ostrell::platform {

// Overwrites `size` bytes at `data` with zeros.
void SecureWipe(void* data, std::size_t size) noexcept;

// Every byte the string's buffer holds, its whole capacity (a shortened or
// moved-from string keeps old characters there), then empties it.
void SecureWipe(std::string& text) noexcept;

template <typename T, std::size_t N> void SecureWipe(std::array<T, N>& buffer) noexcept
{
    static_assert(std::is_trivially_copyable_v<T>);
    SecureWipe(buffer.data(), sizeof(T) * N);
}

// Wipes a buffer or a string when the scope ends, on every way out. A string
// that the scope returns must not be guarded: Keep() hands it over instead.
//
//   std::string password = Read();
//   WipeOnExit wipe(password);
//   if (!Valid(password)) throw ...;   // wiped
//   wipe.Keep();
//   return password;                   // the caller wipes it
class WipeOnExit
{
public:
    WipeOnExit(void* data, std::size_t size) noexcept : m_data(data), m_size(size) {}
    explicit WipeOnExit(std::string& text) noexcept : m_text(&text) {}
    template <typename T, std::size_t N>
    explicit WipeOnExit(std::array<T, N>& buffer) noexcept
        : WipeOnExit(buffer.data(), sizeof(T) * N)
    {
        static_assert(std::is_trivially_copyable_v<T>);
    }
    ~WipeOnExit();
    WipeOnExit(const WipeOnExit&) = delete;
    WipeOnExit& operator=(const WipeOnExit&) = delete;

    // The secret lives on elsewhere; nothing is wiped.
    void Keep() noexcept
    {
        m_data = nullptr;
        m_text = nullptr;
    }

private:
    void* m_data = nullptr;
    std::size_t m_size = 0;
    std::string* m_text = nullptr;
};

} // namespace ostrell::platform
