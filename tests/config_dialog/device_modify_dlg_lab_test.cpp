// The configuration dialog with its real senders against ostrell-devsim in
// the network lab, end to end: what a device receives for a single apply, a
// batch run, a factory reset and a reboot, and what a search shows afterwards.
// The dialog's own rules are tested offscreen in device_modify_dlg_test.
#include "config_dialog/device_modify_dlg.h"
#include "dialog_test_support.h"
#include "i18n/lang.h"
#include "i18n/lang_table.h"
#include "lab_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <algorithm>
#include <memory>

using ostrell::CDeviceModifyDlg;
using ostrell::DeviceInfo;
using ostrell::DevSim;
using ostrell::LabEnv;
using ostrell::MessageAnswer;
using ostrell::test::Child;

namespace {

void SetText(CDeviceModifyDlg& dialog, const char* edit, const char* text)
{
    Child<QLineEdit>(dialog, edit)->setText(QString::fromUtf8(text));
}

void Click(CDeviceModifyDlg& dialog, const char* button)
{
    QTest::mouseClick(Child<QAbstractButton>(dialog, button), Qt::LeftButton);
}

// Sorting by MAC gives each device a fixed index, so results of two searches can be compared
// element by element even after an address has changed.
std::vector<DeviceInfo> SearchSorted()
{
    std::vector<DeviceInfo> found = ostrell::test::SearchSegmentA();
    std::sort(found.begin(), found.end(), [](const DeviceInfo& a, const DeviceInfo& b) {
        return a.MacAddress() < b.MacAddress();
    });
    return found;
}

} // namespace

class DeviceModifyDlgLabTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<DevSim> m_sim;
    std::vector<DeviceInfo> m_devices; // as the latest search found them, in MAC order
    std::unique_ptr<ostrell::test::ScriptedMessages> m_messages;

private slots:
    // A skip here skips the whole class, so outside the lab no simulator is started.
    void initTestCase()
    {
        if (!LabEnv::Inside()) {
            QSKIP("needs the network lab: run through scripts/lab.sh run");
        }
        QVERIFY(ostrell::LangSwitch(ostrell::kLanguageEnglish));
    }

    // Each test gets a fresh simulator with three devices, so an address changed by one test does
    // not reach the next.
    void init()
    {
        m_messages = std::make_unique<ostrell::test::ScriptedMessages>();
        // The 200 ms of silence after a reboot belong together with the 300 ms wait in the reboot
        // test; raise one and the other must follow.
        m_sim = std::make_unique<DevSim>(LabEnv::ADeviceNamespaces().at(0),
                                         std::vector<std::string>{"--count", "3",
                                                                  "--reserved-pattern", "--quiet",
                                                                  "--reboot-silence-ms", "200"});
        QVERIFY2(m_sim->Running(), m_sim->Output().c_str());
        m_devices = SearchSorted();
        QCOMPARE(m_devices.size(), std::size_t{3});
    }

    void cleanup()
    {
        m_sim.reset();
        m_messages.reset();
    }

    // Checks the same command three times over: the bytes the simulator received, its acceptance
    // of them, and the address a new search reports.
    void singleApplyChangesTheDevice()
    {
        CDeviceModifyDlg dialog(m_devices, CDeviceModifyDlg::Services::Real());
        dialog.show();
        SetText(dialog, "ipEdit", "198.18.1.50");
        SetText(dialog, "maskEdit", "255.0.255.0");
        Click(dialog, "applyButton");
        const auto received = m_sim->WaitForReceived("set-network", 1);
        QCOMPARE(received.size(), std::size_t{1});
        // Starts from the searched record, so the fields that were not edited must go out
        // unchanged as well.
        DeviceInfo expected = m_devices[0];
        expected.StoreAddressText(DeviceInfo::AddressField::IpAddress, "198.18.1.50");
        expected.StoreAddressText(DeviceInfo::AddressField::SubnetMask, "255.0.255.0");
        QCOMPARE(received[0].bytes, ostrell::test::ExpectedSetNetwork("admin", "ruvek", expected));
        QVERIFY(received[0].accepted);
        QVERIFY(dialog.commandSent());
        dialog.reject();

        const auto after = SearchSorted();
        QCOMPARE(after.size(), std::size_t{3});
        QCOMPARE(after[0].IpAddress(), std::string("198.18.1.50"));
        QCOMPARE(after[0].SubnetMask(), std::string("255.0.255.0"));
        // The neighbour's record must be identical to the one found before, which shows that the
        // command reached one device.
        QVERIFY(after[1] == m_devices[1]);
    }

    // Two addresses, .60 to .61, for three devices: the first two in MAC order are changed and the
    // third keeps .12.
    void batchRunChangesEachDeviceInTurn()
    {
        CDeviceModifyDlg dialog(m_devices, CDeviceModifyDlg::Services::Real());
        dialog.show();
        Click(dialog, "batchModeRadio");
        SetText(dialog, "beginEdit", "198.18.1.60");
        SetText(dialog, "endEdit", "198.18.1.61");
        SetText(dialog, "batchGatewayEdit", "198.18.1.254");
        // The confirmation opens during the click on Apply, so its answer has to be ready
        // beforehand.
        m_messages->Answer(MessageAnswer::Ok);
        Click(dialog, "applyButton");
        // The run goes on after the click has returned; this keeps the event loop turning until it
        // ends.
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.batchRunning(), 5000);
        const auto received = m_sim->WaitForReceived("set-network", 2);
        QCOMPARE(received.size(), std::size_t{2});
        QVERIFY(received[0].accepted && received[1].accepted);
        // Measured by the simulator's times of receipt; the 5 ms allow for timer and clock
        // granularity.
        QVERIFY(received[1].timeMs - received[0].timeMs >= ostrell::kBatchPauseMs - 5);
        dialog.reject();

        const auto after = SearchSorted();
        QCOMPARE(after.size(), std::size_t{3});
        QCOMPARE(after[0].IpAddress(), std::string("198.18.1.60"));
        QCOMPARE(after[1].IpAddress(), std::string("198.18.1.61"));
        QCOMPARE(after[1].DefaultGateway(), std::string("198.18.1.254"));
        // An address run also switches DHCP off, since a device on DHCP would not keep the address
        // given to it.
        QCOMPARE(after[1].DhcpByte(), std::uint8_t{0});
        QCOMPARE(after[2].IpAddress(), std::string("198.18.1.12"));
    }

    void factoryResetRestoresTheFactoryAddress()
    {
        CDeviceModifyDlg dialog(m_devices, CDeviceModifyDlg::Services::Real());
        dialog.show();
        // One step forward from the first device, so the command must carry the MAC at index 1.
        Click(dialog, "nextButton");
        Click(dialog, "factoryResetButton");
        const auto received = m_sim->WaitForReceived("factory-reset", 1);
        QCOMPARE(received.size(), std::size_t{1});
        QCOMPARE(received[0].bytes, ostrell::test::ExpectedShortCommand(
                                        0x0003FFFF, "admin", "ruvek", m_devices[1].MacAddress()));
        QVERIFY(received[0].accepted);
        dialog.reject();

        const auto after = SearchSorted();
        QCOMPARE(after.size(), std::size_t{3});
        QCOMPARE(after[1].IpAddress(), std::string("192.168.80.218"));
    }

    // Going back from the first device wraps to the last, so the reboot goes to index 2.
    void rebootedDeviceComesBackUnchanged()
    {
        CDeviceModifyDlg dialog(m_devices, CDeviceModifyDlg::Services::Real());
        dialog.show();
        Click(dialog, "previousButton");
        Click(dialog, "rebootButton");
        const auto received = m_sim->WaitForReceived("reboot", 1);
        QCOMPARE(received.size(), std::size_t{1});
        QCOMPARE(received[0].bytes, ostrell::test::ExpectedShortCommand(
                                        0x00070001, "admin", "ruvek", m_devices[2].MacAddress()));
        QVERIFY(received[0].accepted);
        QVERIFY(dialog.commandSent());
        dialog.reject();

        // Back after its short silence.
        QTest::qWait(300);
        const auto after = SearchSorted();
        QCOMPARE(after.size(), std::size_t{3});
        // Compares whole records of all three devices: a reboot may not alter any setting.
        QVERIFY(after == m_devices);
    }
};

// The class with Q_OBJECT is declared in a .cpp file, so the moc output has to be included below
// it, or its meta-object code would be missing at link time.
QTEST_MAIN(DeviceModifyDlgLabTest)
#include "device_modify_dlg_lab_test.moc"
