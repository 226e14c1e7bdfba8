// The string and guard forms; the byte wipe itself is the system's.
#include "platform/secure_wipe.h"

namespace ostrell::platform {

void SecureWipe(std::string& text) noexcept
{
    // Growing to the capacity reallocates nothing and makes the old bytes
    // past the end part of the string, so they can be written.
    text.resize(text.capacity());
    SecureWipe(text.data(), text.size());
    text.clear();
}

WipeOnExit::~WipeOnExit()
{
    if (m_text != nullptr) {
        SecureWipe(*m_text);
    }
    if (m_data != nullptr) {
        SecureWipe(m_data, m_size);
    }
}

} // namespace ostrell::platform
