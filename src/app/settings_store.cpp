#include "app/settings_store.h"

#include <QCoreApplication>
#include <QSettings>
#include <memory>

namespace ostrell {
namespace {

QString Key(const QString& section, const QString& name)
{
    return section + QLatin1Char('/') + name;
}

// A fresh QSettings per call: the value is read from the store as it is now and
// a write reaches the store before the call returns.
std::unique_ptr<QSettings> Open(const QString& iniPath)
{
    if (!iniPath.isEmpty()) {
        return std::make_unique<QSettings>(iniPath, QSettings::IniFormat);
    }
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                       QString::fromLatin1(kSettingsOrganisation),
                                       QCoreApplication::applicationName());
}

} // namespace

QString SettingsStore::Read(const QString& section, const QString& name,
                            const QString& defaultValue) const
{
    const auto store = Open(m_iniPath);
    if (store->status() != QSettings::NoError) {
        return defaultValue;
    }
    const QVariant value = store->value(Key(section, name));
    if (!value.isValid() || !value.canConvert<QString>()) {
        return defaultValue;
    }
    return value.toString();
}

void SettingsStore::Write(const QString& section, const QString& name, const QString& value) const
{
    const auto store = Open(m_iniPath);
    store->setValue(Key(section, name), value);
    store->sync();
}

} // namespace ostrell
