// A console's connection check in words, in the current language: what
// failed, named the way a person fixes it (the sites dialog's Connect, the
// window's status while the broker cannot be reached).
#pragma once

#include "site_console/connection_check.h"

#include <QString>

namespace ostrell {

QString ConnectionCheckText(const site_console::ConnectionCheck& check,
                            const sites::BrokerUrl& broker);

} // namespace ostrell
