// The login a device has when it leaves the factory: the user name every tool
// starts with, and the password the configuration dialog offers when the
// user's settings name none.
#pragma once

namespace ostrell {

inline constexpr const char* kDefaultUserName = "admin";
inline constexpr const char* kDefaultPassword = "ruvek";

} // namespace ostrell
