// The settings store: reads with a default, writes that the next read sees.
#include "app/settings_store.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class SettingsStore : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_directory.isValid());
        m_path = m_directory.filePath(QStringLiteral("ostrell.conf"));
        ostrell::SetSettingsFileForTesting(m_path);
    }
    void TearDown() override { ostrell::SetSettingsFileForTesting({}); }

    QTemporaryDir m_directory;
    QString m_path;
};

TEST_F(SettingsStore, MissingValueGivesTheDefault)
{
    EXPECT_EQ(ostrell::ReadProfileString(QStringLiteral("Common"), QStringLiteral("Language"),
                                         QStringLiteral("SimpleChinese")),
              QStringLiteral("SimpleChinese"));
    EXPECT_FALSE(QFile::exists(m_path));
}

TEST_F(SettingsStore, WrittenValueIsReadBackAndLandsInItsSection)
{
    ostrell::WriteProfileString(QStringLiteral("Common"), QStringLiteral("Language"),
                                QStringLiteral("English"));
    EXPECT_EQ(ostrell::ReadProfileString(QStringLiteral("Common"), QStringLiteral("Language"),
                                         QStringLiteral("SimpleChinese")),
              QStringLiteral("English"));
    QFile file(m_path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("[Common]\nLanguage=English\n"));
}

// The file may hold DefaultPassword.
TEST_F(SettingsStore, AWrittenFileIsPrivateToTheUser)
{
    constexpr QFileDevice::Permissions kPrivate = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const auto rights = [this] {
        // ReadUser/WriteUser mirror the owner bits for the current user; look at the bits only.
        return QFile::permissions(m_path) &
               (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther);
    };
    ostrell::WriteProfileString(QStringLiteral("Common"), QStringLiteral("Language"),
                                QStringLiteral("English"));
    EXPECT_EQ(rights(), kPrivate);

    // A file an older version left readable by everyone is made private too.
    ASSERT_TRUE(
        QFile::setPermissions(m_path, kPrivate | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    ostrell::WriteProfileString(QStringLiteral("Common"), QStringLiteral("DefaultPassword"),
                                QStringLiteral("x"));
    EXPECT_EQ(rights(), kPrivate);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
