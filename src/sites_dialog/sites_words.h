// The sites dialog's words for a connection's outcome, in the current
// language: what failed, named the way a person fixes it.
#pragma once

#include "site_console/connection_check.h"

#include <QString>

namespace ostrell {

QString ConnectionCheckText(const site_console::ConnectionCheck& check,
                            const sites::BrokerUrl& broker);

} // namespace ostrell
