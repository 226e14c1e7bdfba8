// Winsock is started once per process, before the first socket or name
// lookup, and stays up until the process ends. Windows only.
#pragma once

#include <string>

namespace ostrell::platform {

// True when Winsock 2.2 is up (started by the first call).
bool WinsockReady();

// The system's text for a Winsock or Win32 error code, in UTF-8, without the
// line end; the number alone when the system has no text for it.
std::string WindowsErrorText(unsigned long code);

} // namespace ostrell::platform
