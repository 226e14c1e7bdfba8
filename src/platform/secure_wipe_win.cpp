#include "platform/secure_wipe.h"

#include <windows.h>

namespace ostrell::platform {

void SecureWipe(void* data, std::size_t size) noexcept
{
    // SecureZeroMemory is documented never to be removed as a dead store.
    SecureZeroMemory(data, size);
}

} // namespace ostrell::platform
