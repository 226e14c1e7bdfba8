#include "app/settings_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <memory>

namespace ostrell {
namespace {

const QString kOrganisation = QStringLiteral("Brenmoor");

QString& TestFilePath()
{
    static QString path;
    return path;
}

// A fresh QSettings per call: the value is read from the store as it is now and
// a write reaches the store before the call returns.
std::unique_ptr<QSettings> OpenStore()
{
    if (!TestFilePath().isEmpty()) {
        return std::make_unique<QSettings>(TestFilePath(), QSettings::IniFormat);
    }
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, kOrganisation,
                                       QCoreApplication::applicationName());
}

QString Key(const QString& section, const QString& name)
{
    return section + QLatin1Char('/') + name;
}

} // namespace

QString ReadProfileString(const QString& section, const QString& name, const QString& defaultValue)
{
    const auto store = OpenStore();
    if (store->status() != QSettings::NoError) {
        return defaultValue;
    }
    const QVariant value = store->value(Key(section, name));
    if (!value.isValid() || !value.canConvert<QString>()) {
        return defaultValue;
    }
    return value.toString();
}

// The file may hold DefaultPassword: it is private to the user. A new file is
// made private before the first write (QSettings keeps the rights of the file
// it replaces); one written by an older version is made private after.
void WriteProfileString(const QString& section, const QString& name, const QString& value)
{
    const auto store = OpenStore();
    const QString path = store->fileName();
    const bool isFile = store->format() == QSettings::IniFormat || !path.contains(u'\\');
    constexpr QFileDevice::Permissions kPrivate = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (isFile && !QFileInfo::exists(path)) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        file.open(QIODevice::WriteOnly, kPrivate);
    }
    store->setValue(Key(section, name), value);
    store->sync();
    if (isFile) {
        QFile::setPermissions(path, kPrivate);
    }
}

void SetSettingsFileForTesting(const QString& iniPath)
{
    TestFilePath() = iniPath;
}

} // namespace ostrell
