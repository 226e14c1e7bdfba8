// The broker and the console's files kept with the other settings, and
// never the key's passphrase; without a broker the window gets no sites.
#include "app/settings_store.h"
#include "app/site_settings.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace ostrell {
namespace {

class SiteSettingsTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_directory.isValid()); }
    QByteArray Contents() const
    {
        QFile file(m_path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir m_directory;
    QString m_path = m_directory.filePath(QStringLiteral("ostrell.conf"));
    SettingsStore m_store{m_path};
};

TEST_F(SiteSettingsTest, TheBrokerAndFilesAreKeptWithTheOtherSettings)
{
    EXPECT_FALSE(StoredSites(m_store).Configured());
    const SitesSettings settings{QStringLiteral("mqtts://broker.example:8883"),
                                 QStringLiteral("/etc/ostrell/ca.crt"),
                                 QStringLiteral("/etc/ostrell/console-desk.crt"),
                                 QStringLiteral("/etc/ostrell/console-desk.key")};
    ASSERT_EQ(StoreSites(m_store, settings), std::nullopt);
    EXPECT_EQ(StoredSites(m_store), settings);
    const QByteArray contents = Contents();
    EXPECT_TRUE(contents.contains("[Common]"));
    EXPECT_TRUE(contents.contains("Broker=mqtts://broker.example:8883"));
    EXPECT_FALSE(contents.toLower().contains("passphrase"));
    // One secret per key file.
    EXPECT_NE(PassphraseKey(settings.keyFile), PassphraseKey(QStringLiteral("/other.key")));
}

TEST_F(SiteSettingsTest, WithoutABrokerTheWindowGetsNoSites)
{
    CVandrelDlg::Services services;
    AddSiteServices(services, m_store, [] { return QString(); });
    ASSERT_TRUE(services.makeSiteSource);
    EXPECT_EQ(services.makeSiteSource(), nullptr);
    // An address cleared in the dialog is no broker either.
    ASSERT_EQ(StoreSites(m_store, {QStringLiteral("  "), {}, {}, {}}), std::nullopt);
    EXPECT_EQ(services.makeSiteSource(), nullptr);
}

} // namespace
} // namespace ostrell

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
