#include "platform/secure_wipe.h"

#include <string.h>

namespace ostrell::platform {

void SecureWipe(void* data, std::size_t size) noexcept
{
    // explicit_bzero is documented never to be removed as a dead store.
    explicit_bzero(data, size);
}

} // namespace ostrell::platform
