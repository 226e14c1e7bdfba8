// The settings store on a file of its own: reads with a default, writes that
// the next read sees; and the wiring of the store into the windows: the
// language word is written when a language is picked, the interface at each
// search, the default password only read.
#include "app/settings_store.h"
#include "app/stored_settings.h"
#include "app/window_services.h"
#include "i18n/lang_table.h"

#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

const QString kCommon = QStringLiteral("Common");
const QString kLanguage = QStringLiteral("Language");

class SettingsStore : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_directory.isValid()); }

    // QSettings ends its lines the system's way (CR LF on Windows); the tests
    // look at the lines.
    QByteArray Contents() const
    {
        QFile file(m_path);
        return file.open(QIODevice::ReadOnly) ? file.readAll().replace("\r\n", "\n") : QByteArray();
    }
    void SetContents(const QByteArray& contents) const
    {
        QFile file(m_path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }

    QTemporaryDir m_directory;
    QString m_path = m_directory.filePath(QStringLiteral("ostrell.conf"));
    ostrell::SettingsStore m_store{m_path};
};

TEST_F(SettingsStore, MissingValueGivesTheDefault)
{
    EXPECT_EQ(m_store.Read(kCommon, kLanguage, QStringLiteral("SimpleChinese")),
              QStringLiteral("SimpleChinese"));
    EXPECT_FALSE(QFile::exists(m_path));
}

TEST_F(SettingsStore, WrittenValueIsReadBackAndLandsInItsSection)
{
    m_store.Write(kCommon, kLanguage, QStringLiteral("English"));
    EXPECT_EQ(m_store.Read(kCommon, kLanguage, QStringLiteral("SimpleChinese")),
              QStringLiteral("English"));
    EXPECT_EQ(Contents(), QByteArray("[Common]\nLanguage=English\n"));
}

TEST_F(SettingsStore, PickedLanguageIsStoredAsItsWordOverAnyOldOne)
{
    SetContents("[Common]\nLanguage=junk\n");
    const auto services = ostrell::MainWindowServices(m_store);
    services.storeLanguage(ostrell::kLanguageEnglish);
    EXPECT_EQ(Contents(), QByteArray("[Common]\nLanguage=English\n"));
    EXPECT_EQ(ostrell::StoredLanguageIndex(m_store), ostrell::kLanguageEnglish);
    services.storeLanguage(ostrell::kLanguageSimplifiedChinese);
    EXPECT_EQ(Contents(), QByteArray("[Common]\nLanguage=SimpleChinese\n"));
    EXPECT_EQ(ostrell::StoredLanguageIndex(m_store), ostrell::kLanguageSimplifiedChinese);
}

TEST_F(SettingsStore, SearchedInterfaceIsKeptBesideTheLanguage)
{
    SetContents("[Common]\nLanguage=English\n");
    const auto services = ostrell::MainWindowServices(m_store);
    EXPECT_EQ(services.storedInterface(), "");
    services.storeInterface("198.18.11.1");
    EXPECT_EQ(services.storedInterface(), "198.18.11.1");
    services.storeInterface("all");
    // Qt writes the keys by name on Linux and in the file's order on Windows.
    const QByteArray contents = Contents();
    EXPECT_TRUE(contents == "[Common]\nInterface=all\nLanguage=English\n" ||
                contents == "[Common]\nLanguage=English\nInterface=all\n")
        << contents.constData();
    EXPECT_EQ(services.storedInterface(), "all");
}

TEST_F(SettingsStore, DefaultPasswordIsReadButNeverWritten)
{
    const auto dialog = ostrell::ModifyDialogServices(m_store);
    EXPECT_EQ(dialog.defaultPassword(), QStringLiteral("ruvek"));
    EXPECT_FALSE(QFile::exists(m_path));

    SetContents("[Common]\nDefaultPassword=s3cret\n");
    EXPECT_EQ(dialog.defaultPassword(), QStringLiteral("s3cret"));
    EXPECT_EQ(Contents(), QByteArray("[Common]\nDefaultPassword=s3cret\n"));
}

// The file may hold DefaultPassword.
TEST_F(SettingsStore, AWrittenFileIsPrivateToTheUser)
{
#ifdef Q_OS_WIN
    GTEST_SKIP() << "Windows keeps a user's files private by the folder's access list; "
                    "the permission bits Qt shows there do not say it";
#endif
    constexpr QFileDevice::Permissions kPrivate = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const auto rights = [this] {
        // ReadUser/WriteUser mirror the owner bits for the current user; look at the bits only.
        return QFile::permissions(m_path) &
               (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther);
    };
    m_store.Write(kCommon, kLanguage, QStringLiteral("English"));
    EXPECT_EQ(rights(), kPrivate);

    // A file an older version left readable by everyone is made private too.
    ASSERT_TRUE(
        QFile::setPermissions(m_path, kPrivate | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    m_store.Write(kCommon, QStringLiteral("DefaultPassword"), QStringLiteral("x"));
    EXPECT_EQ(rights(), kPrivate);
}

#ifdef Q_OS_WIN
// Without a file the window keeps its settings where Windows programs do: the
// user's own part of the registry. What the window stores there (the language
// picked, the interface searched on) reads back through the registry.
TEST(SettingsStoreOnWindows, NoFileMeansTheUsersRegistry)
{
    const QString key = QStringLiteral("HKEY_CURRENT_USER\\Software\\") +
                        QString::fromLatin1(ostrell::kSettingsOrganisation) + QLatin1Char('\\') +
                        QCoreApplication::applicationName();
    const auto registry = [&key](const char* name) {
        return QSettings(key, QSettings::NativeFormat)
            .value(QStringLiteral("Common/") + QLatin1String(name))
            .toString();
    };
    QSettings(key, QSettings::NativeFormat).remove(QString());
    const ostrell::SettingsStore store;
    EXPECT_FALSE(store.Write(kCommon, kLanguage, QStringLiteral("English")).has_value());
    EXPECT_EQ(registry("Language"), QStringLiteral("English"));
    EXPECT_EQ(store.Read(kCommon, kLanguage, QString()), QStringLiteral("English"));

    const auto services = ostrell::MainWindowServices(store);
    struct Step
    {
        std::function<void()> change;
        const char* name;
        QString stored;
    };
    const Step steps[] = {
        {[&] { services.storeLanguage(ostrell::kLanguageSimplifiedChinese); },
         ostrell::kLanguageName, QStringLiteral("SimpleChinese")},
        {[&] { services.storeInterface("198.18.11.1"); }, ostrell::kInterfaceName,
         QStringLiteral("198.18.11.1")},
        {[&] { services.storeInterface("all"); }, ostrell::kInterfaceName, QStringLiteral("all")},
    };
    for (const Step& step : steps) {
        step.change();
        EXPECT_EQ(registry(step.name), step.stored) << step.name;
    }
    // A new store, as at the next start, reads both back from the registry.
    const ostrell::SettingsStore next;
    EXPECT_EQ(ostrell::StoredLanguageIndex(next), ostrell::kLanguageSimplifiedChinese);
    EXPECT_EQ(ostrell::StoredInterface(next), "all");
    QSettings(key, QSettings::NativeFormat).remove(QString());
}
#endif

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
