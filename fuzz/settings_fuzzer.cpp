// The per-user settings file as the program reads it at start and when the
// configuration dialog opens: any file content yields a language index of 0
// or 1 and a default password that converts to the local code page and fits
// the 15-byte login field the dialog cuts it to.
#include "app/settings_store.h"
#include "app/stored_settings.h"
#include "fuzz_check.h"
#include "platform/code_page.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

using namespace ostrell;

namespace {

// QSettings keeps a parsed file by path and rereads it only when its size or
// time stamp changed, so every input gets a file name of its own.
QString NextSettingsFile()
{
    static const QString directory = [] {
        const QString path = QDir::tempPath() + QStringLiteral("/ostrell-settings-fuzz-") +
                             QString::number(QCoreApplication::applicationPid());
        QDir().mkpath(path);
        return path;
    }();
    static std::uint64_t counter = 0;
    return directory + QStringLiteral("/") + QString::number(++counter) + QStringLiteral(".ini");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString path = NextSettingsFile();
    {
        QFile file(path);
        FUZZ_REQUIRE(file.open(QIODevice::WriteOnly));
        FUZZ_REQUIRE(file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size)) ==
                     static_cast<qint64>(size));
    }
    const SettingsStore store(path);

    const int language = StoredLanguageIndex(store);
    FUZZ_REQUIRE(language == 0 || language == 1);

    const QString password = StoredDefaultPassword(store);
    std::string local = platform::Utf8ToLocal(password.toStdString());
    local.resize(std::min<std::size_t>(local.size(), 15));

    QFile::remove(path);
    return 0;
}
