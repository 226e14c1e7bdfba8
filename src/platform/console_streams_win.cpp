/*
 * Sends std::cout and std::cerr to a Windows console as wide characters while a ConsoleStreams
 * lives. The constructor checks the two standard handles separately and swaps the buffer only of a
 * stream whose handle is a console. Text then goes from WholeUtf8Buffer through WriteToConsole to
 * WriteConsoleW, until destroying the Redirects puts the previous buffers back.
 */
#include "platform/console_streams.h"
#include "platform/whole_utf8_buffer.h"

#include <algorithm>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <windows.h>

namespace ostrell::platform {

namespace {

// WriteConsoleW takes a bounded amount per call on older systems.
constexpr std::size_t kConsoleChunk = 8192;

bool IsConsole(HANDLE handle)
{
    DWORD mode = 0;
    // GetConsoleMode fails for a pipe or a file, which is what tells a redirected stream from a
    // console.
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode);
}

// Ill-formed UTF-8 comes out as U+FFFD.
std::wstring Utf8ToWide(std::string_view utf8)
{
    const int size =
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(std::max(size, 0)), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), size);
    return wide;
}

bool WriteToConsole(HANDLE console, std::string_view utf8)
{
    const std::wstring wide = Utf8ToWide(utf8);
    for (std::size_t done = 0; done < wide.size();) {
        const auto count = static_cast<DWORD>(std::min(kConsoleChunk, wide.size() - done));
        DWORD written = 0;
        // Success with nothing written counts as failure too, since the loop would otherwise never
        // advance.
        if (!WriteConsoleW(console, wide.data() + done, count, &written, nullptr) || written == 0) {
            return false;
        }
        // Advances by what was really written, which may be less than count.
        done += written;
    }
    return true;
}

} // namespace

struct ConsoleStreams::Redirects
{
    // One stream sent to the console, and put back when it goes.
    class ConsoleRedirect
    {
    public:
        ConsoleRedirect(std::ostream& stream, HANDLE console)
            : m_stream(stream),
              m_buffer([console](std::string_view utf8) { return WriteToConsole(console, utf8); })
        {
            // Text already held must leave through the old buffer before the swap.
            m_stream.flush();
            m_previous = m_stream.rdbuf(&m_buffer);
        }
        ~ConsoleRedirect()
        {
            // Flushed while m_buffer is still installed, then detached before that member is
            // destroyed, so the stream never points at a dead buffer.
            m_stream.flush();
            m_stream.rdbuf(m_previous);
        }
        // The stream holds the address of m_buffer, so the object must stay where it was built;
        // emplace constructs it in place.
        ConsoleRedirect(const ConsoleRedirect&) = delete;
        ConsoleRedirect& operator=(const ConsoleRedirect&) = delete;

    private:
        std::ostream& m_stream;
        WholeUtf8Buffer m_buffer;
        std::streambuf* m_previous = nullptr;
    };

    std::optional<ConsoleRedirect> out;
    std::optional<ConsoleRedirect> err;
};

ConsoleStreams::ConsoleStreams() : m_redirects(std::make_unique<Redirects>())
{
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (IsConsole(out)) {
        m_redirects->out.emplace(std::cout, out);
    }
    const HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
    if (IsConsole(err)) {
        m_redirects->err.emplace(std::cerr, err);
    }
}

ConsoleStreams::~ConsoleStreams() = default;

} // namespace ostrell::platform
