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

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
