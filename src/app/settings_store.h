// Per-user settings of the program: one string value per (section, name), kept
// by QSettings in the platform's native place (registry on Windows, an INI file
// under the user's configuration directory elsewhere).
#pragma once

#include <QString>

namespace ostrell {

// A value that cannot be read yields defaultValue.
QString ReadProfileString(const QString& section, const QString& name, const QString& defaultValue);

// A failed write is not reported: the caller carries on with its change.
void WriteProfileString(const QString& section, const QString& name, const QString& value);

// Tests point the store at a file of their own; an empty path goes back to the
// native per-user store.
void SetSettingsFileForTesting(const QString& iniPath);

} // namespace ostrell
