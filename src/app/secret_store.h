// Secrets the window keeps for the user (a key's passphrase) in the
// desktop's secret store through qtkeychain, never in the settings file.
// The calls wait for the store's answer.
#pragma once

#include <QString>
#include <optional>

namespace ostrell {

// The secret under `key`; empty when none is kept or the store cannot be
// reached.
QString ReadSecret(const QString& key);
// Keeps `secret` under `key` (an empty one takes the key away); nullopt
// when done, else the store's reason.
std::optional<QString> WriteSecret(const QString& key, const QString& secret);

} // namespace ostrell
