#include "app/settings_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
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

// Why writing `path` fails, in the system's words: QSettings only tells that
// it did. Asked by trying what QSettings tries, a save file on that path.
QString WriteFailureReason(const QString& path)
{
    QSaveFile probe(path);
    if (probe.open(QIODevice::WriteOnly)) {
        probe.cancelWriting();
        return {};
    }
    return probe.errorString();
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

// The file may hold DefaultPassword: it is private to the user. A new file is
// made private before the first write (QSettings keeps the rights of the file
// it replaces); one written by an older version is made private after.
std::optional<QString> SettingsStore::Write(const QString& section, const QString& name,
                                            const QString& value) const
{
    const auto store = Open(m_iniPath);
    const QString path = store->fileName();
    const bool isFile = store->format() == QSettings::IniFormat || !path.contains(u'\\');
    constexpr QFileDevice::Permissions kPrivate = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (isFile && !QFileInfo::exists(path)) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        file.open(QIODevice::WriteOnly, kPrivate);
    }
    // A file cut short by a full disk or a crash would lose every setting.
    store->setAtomicSyncRequired(true);
    store->setValue(Key(section, name), value);
    store->sync();
    if (store->status() != QSettings::NoError) {
        const QString where = QDir::toNativeSeparators(path);
        const QString reason = isFile ? WriteFailureReason(path) : QString();
        return reason.isEmpty() ? where : where + QStringLiteral(": ") + reason;
    }
    if (isFile) {
        QFile::setPermissions(path, kPrivate);
    }
    return std::nullopt;
}

} // namespace ostrell
