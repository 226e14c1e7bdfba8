// Per-user settings of the program: one string value per (section, name), kept
// by QSettings in the platform's native place (registry on Windows, an INI file
// under the user's configuration directory elsewhere), or in a file of the
// caller's choosing.
#pragma once

#include <QString>
#include <optional>

namespace ostrell {

// The settings' organisation (the folder of the file), their one section and
// the names in it.
inline constexpr char kSettingsOrganisation[] = "Brenmoor";
inline constexpr char kCommonSection[] = "Common";
inline constexpr char kLanguageName[] = "Language";
inline constexpr char kDefaultPasswordName[] = "DefaultPassword";
inline constexpr char kInterfaceName[] = "Interface";
// The sites' broker and the console's files (never the key's passphrase).
inline constexpr char kBrokerName[] = "Broker";
inline constexpr char kBrokerCaName[] = "BrokerCa";
inline constexpr char kBrokerCertName[] = "BrokerCertificate";
inline constexpr char kBrokerKeyName[] = "BrokerKey";

class SettingsStore
{
public:
    // The native per-user store of this program.
    SettingsStore() = default;
    // An INI file of its own.
    explicit SettingsStore(QString iniPath) : m_iniPath(std::move(iniPath)) {}

    // A value that cannot be read yields defaultValue.
    QString Read(const QString& section, const QString& name, const QString& defaultValue) const;

    // Writes the file whole or leaves it as it was (QSaveFile within
    // QSettings). nullopt when the value was kept, else where it was going
    // and the system's reason; the caller carries on with its change.
    std::optional<QString> Write(const QString& section, const QString& name,
                                 const QString& value) const;

private:
    QString m_iniPath; // empty: the native store
};

} // namespace ostrell
