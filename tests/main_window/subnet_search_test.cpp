// List -> "Search a subnet...": the ranges typed reach the search as a
// directed search on every interface, the next plain search is a broadcast
// again, and bad input is named in the current language with nothing searched.
#include "fake_search.h"
#include "fake_window.h"
#include "find_child.h"
#include "gui_common/message_box.h"
#include "i18n/lang_table.h"

#include <QAction>
#include <QTest>

using ostrell::kLanguageEnglish;
using ostrell::kLanguageSimplifiedChinese;
using ostrell::MessageAnswer;
using ostrell::MessageRequest;
using ostrell::test::Child;

// Each test swaps the askSubnets service for a lambda that returns fixed text, then triggers the
// menu action, so the typed ranges take the window's own path to the fake search or to a warning.
class SubnetSearchTest : public QObject, public ostrell::test::FakeWorldWindow
{
    Q_OBJECT

private slots:
    // Qt Test runs this after every test and data row, even when a QCOMPARE has returned early.
    void cleanup()
    {
        // The handler captures a local of the finished test by reference, so it is dropped before
        // closing the window could call it.
        ostrell::SetMessageHandler({});
        CloseWindow();
    }

    void searchesTheRangesTypedThenBroadcastsAgain()
    {
        // The world is built by hand because askSubnets has to be replaced before the services are
        // moved into the window.
        m_world = std::make_unique<ostrell::test::FakeWorld>();
        auto services = m_world->Services();
        QString prompt;
        services.askSubnets = [&prompt](QWidget*, const QString& asked) {
            prompt = asked;
            return std::optional<QString>(QStringLiteral("198.18.4.0/22, 10.0.0.9"));
        };
        ShowWindow(std::move(services), kLanguageEnglish);
        auto* action = Child<QAction>(*m_window, "subnetAction");
        QCOMPARE(action->text(), QStringLiteral("Search a subnet…"));
        // The spy is connected before the trigger, as it records only signals emitted after its
        // construction.
        QSignalSpy done(m_window.get(), &ostrell::CVandrelDlg::searchFinished);
        action->trigger();
        QVERIFY(done.wait(5000));
        QVERIFY(prompt.contains(QStringLiteral("at most 4096 addresses")));
        const auto targets = m_world->search->lastTargets();
        // A failed QCOMPARE leaves the test, so the two indexed reads below stay in range.
        QCOMPARE(targets.size(), std::size_t{2});
        QCOMPARE(QString::fromStdString(targets[0].Text()), QStringLiteral("198.18.4.0/22"));
        // An address typed without a prefix length counts as a single host, hence /32.
        QCOMPARE(QString::fromStdString(targets[1].Text()), QStringLiteral("10.0.0.9/32"));
        QCOMPARE(*m_world->search->lastAddress(), std::string(ostrell::kAllInterfaces));

        // Same window, so ranges kept from the directed search would show up here.
        Search({});
        QVERIFY(m_world->search->lastTargets().empty());
    }

    void badInputIsNamedAndNothingIsSearched_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("warning");
        // The first range is valid, yet one bad entry rejects the whole input and the warning
        // quotes only that entry.
        QTest::newRow("not a CIDR") << int(kLanguageEnglish) << QStringLiteral("10.0.0.0/24,nope")
                                    << QStringLiteral("'nope' is not an IPv4 subnet in CIDR form "
                                                      "(such as 192.168.5.0/24).");
        // A /19 spans 2^13 = 8192 addresses; less the network and broadcast addresses that leaves
        // 8190, above the limit of 4096.
        QTest::newRow("too many") << int(kLanguageEnglish) << QStringLiteral("10.0.0.0/19")
                                  << QStringLiteral("The subnets hold 8190 addresses; one search "
                                                    "asks at most 4096.");
        QTest::newRow("too many, Chinese")
            << int(kLanguageSimplifiedChinese) << QStringLiteral("10.0.0.0/19")
            << QString::fromUtf8("这些子网共有8190个地址；一次搜索最多询问4096个。");
    }

    void badInputIsNamedAndNothingIsSearched()
    {
        // QFETCH needs the exact column type, which is why the rows cast the language to int.
        QFETCH(int, language);
        QFETCH(QString, typed);
        QFETCH(QString, warning);
        m_world = std::make_unique<ostrell::test::FakeWorld>();
        auto services = m_world->Services();
        services.askSubnets = [typed](QWidget*, const QString&) {
            return std::optional<QString>(typed);
        };
        ShowWindow(std::move(services), language);
        QString shown;
        ostrell::SetMessageHandler([&shown](QWidget*, const MessageRequest& request) {
            shown = request.text;
            return MessageAnswer::Ok;
        });
        Child<QAction>(*m_window, "subnetAction")->trigger();
        // Nothing is waited for: the warning has to arrive inside trigger() itself.
        QCOMPARE(shown, warning);
        QCOMPARE(m_world->search->searches(), 0);
    }
};

QTEST_MAIN(SubnetSearchTest)
#include "subnet_search_test.moc"
