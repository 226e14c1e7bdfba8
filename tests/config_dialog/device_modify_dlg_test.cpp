// The configuration dialog on the offscreen platform with its senders
// recorded: layout and paging, the DHCP boxes, the credentials check and the
// warnings in their order, single apply, batch runs, factory reset and reboot,
// each checked by the bytes the dialog asked to send. Nothing reaches a
// network; the lab test sends the same commands to simulated devices.
#include "addressing/batch_assignment.h"
#include "command_recorder.h"
#include "config_dialog/device_modify_dlg.h"
#include "dialog_test_support.h"
#include "fleet_generator.h"
#include "i18n/lang.h"
#include "i18n/lang_table.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <algorithm>
#include <memory>

using ostrell::CDeviceModifyDlg;
using ostrell::DeviceInfo;
using ostrell::kLanguageEnglish;
using ostrell::kLanguageSimplifiedChinese;
using ostrell::MessageAnswer;
using ostrell::MessageKind;
using ostrell::test::Child;

namespace {

using Bytes = std::vector<std::uint8_t>;

QString Text(CDeviceModifyDlg& dialog, const char* edit)
{
    return Child<QLineEdit>(dialog, edit)->text();
}

// Replaces the whole text at once and works on a disabled field too, which the DHCP batch test
// relies on when it fills the begin address.
void SetText(CDeviceModifyDlg& dialog, const char* edit, const char* text)
{
    Child<QLineEdit>(dialog, edit)->setText(QString::fromUtf8(text));
}

// The click is delivered before this returns, including any message box its handler opens. An
// answer the handler needs must therefore be scripted before the call.
void Click(CDeviceModifyDlg& dialog, const char* button)
{
    QTest::mouseClick(Child<QAbstractButton>(dialog, button), Qt::LeftButton);
}

// A record with the five address texts replaced the way the dialog stores them.
DeviceInfo Edited(DeviceInfo device, bool dhcp, const char* ip, const char* mask,
                  const char* gateway, const char* dns1, const char* dns2)
{
    using Field = DeviceInfo::AddressField;
    // Works on the copy passed by value, so the caller's record stays as the search found it and
    // can still serve for comparison.
    device.SetDhcpEnabled(dhcp);
    device.StoreAddressText(Field::IpAddress, ip);
    device.StoreAddressText(Field::SubnetMask, mask);
    device.StoreAddressText(Field::DefaultGateway, gateway);
    device.StoreAddressText(Field::PrimaryDns, dns1);
    device.StoreAddressText(Field::SecondaryDns, dns2);
    return device;
}

// The three devices a simulator started with "--count 3 --reserved-pattern"
// in the lab's first device namespace answers with, in MAC order.
std::vector<DeviceInfo> LabDevices()
{
    ostrell::devsim::FleetOptions options;
    options.count = 3;
    options.ipBase = *ostrell::devsim::ParseDottedAddress("198.18.1.10");
    options.reservedPattern = true;
    std::vector<DeviceInfo> devices;
    for (const auto& device : ostrell::devsim::GenerateFleet(options)) {
        devices.push_back(device.info);
    }
    return devices;
}

} // namespace

class DeviceModifyDlgTest : public QObject
{
    Q_OBJECT

private:
    // The services given to a dialog point back to this recorder. Dialogs are locals of the test
    // functions, so they are gone before cleanup destroys it.
    std::unique_ptr<ostrell::test::CommandRecorder> m_sent;
    std::vector<DeviceInfo> m_devices; // as a search finds them, in MAC order
    std::unique_ptr<ostrell::test::ScriptedMessages> m_messages;

    // Joins caption and text as "caption|text", so one comparison checks the wording, the number
    // and the order of all messages shown.
    std::vector<QString> ShownTexts() const
    {
        std::vector<QString> texts;
        for (const auto& request : m_messages->shown()) {
            texts.push_back(request.caption + QStringLiteral("|") + request.text);
        }
        return texts;
    }

    ostrell::CDeviceModifyDlg::Services Services() { return m_sent->Services(); }

    // QVERIFY leaves just this helper when it fails. The test is still marked as failed, but its
    // body runs on after the call.
    void ExpectNoCommands() { QVERIFY(m_sent->Empty()); }

private slots:
    // Sets English again for every test, because several switch to Chinese and one that fails
    // halfway would leave that language behind. Messages and recorder are new each time, so counts
    // start at zero.
    void init()
    {
        QVERIFY(ostrell::LangSwitch(kLanguageEnglish));
        m_messages = std::make_unique<ostrell::test::ScriptedMessages>();
        m_sent = std::make_unique<ostrell::test::CommandRecorder>();
        m_devices = LabDevices();
        QCOMPARE(m_devices.size(), std::size_t{3});
    }

    void cleanup()
    {
        m_sent.reset();
        m_messages.reset();
    }

    // Walks the three devices in English, switches to Chinese with the dialog open, then closes it
    // and switches back, to tell apart what is relabelled at once, what waits for the next device
    // and what stays.
    void showsTheIdentityAndRelabels()
    {
        CDeviceModifyDlg dialog(m_devices, Services());
        dialog.show();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Network Settings"));
        QCOMPARE(Text(dialog, "deviceNameEdit"), QStringLiteral("Lobby Camera 1"));
        QCOMPARE(Text(dialog, "deviceModelEdit"), QStringLiteral("OS-N100"));
        QCOMPARE(Text(dialog, "serialNumberEdit"), QStringLiteral("OSN2026000000"));
        QCOMPARE(Text(dialog, "firmwareEdit"), QStringLiteral("V2.03"));
        QCOMPARE(Text(dialog, "releaseDateEdit"), QStringLiteral("2025-03-14"));
        QCOMPARE(Text(dialog, "activatedEdit"), QStringLiteral("Activated"));
        QCOMPARE(Text(dialog, "ipEdit"), QStringLiteral("198.18.1.10"));
        QCOMPARE(Text(dialog, "macEdit"), QStringLiteral("02:4F:53:00:00:00"));
        QCOMPARE(Text(dialog, "secondaryDnsEdit"), QStringLiteral("198.18.0.53"));
        QCOMPARE(Text(dialog, "userNameEdit"), QStringLiteral("admin"));
        QCOMPARE(Text(dialog, "passwordEdit"), QStringLiteral("ruvek"));
        QCOMPARE(Child<QLineEdit>(dialog, "passwordEdit")->echoMode(), QLineEdit::Password);
        // The counter shows the position of the device in the list, counted from 1, and not the
        // number of devices.
        QCOMPARE(Child<QLabel>(dialog, "counterLabel")->text(), QStringLiteral("1"));
        QCOMPARE(Child<QLabel>(dialog, "basicInfoLabel")->text(),
                 QStringLiteral("Basic Information : "));
        QCOMPARE(Child<QLabel>(dialog, "endCaption")->text(), QStringLiteral("End IP Address : "));
        QCOMPARE(Child<QCheckBox>(dialog, "dhcpCheck")->text(), QStringLiteral("DHCP : "));
        QCOMPARE(Child<QRadioButton>(dialog, "batchModeRadio")->text(),
                 QStringLiteral("Batch Modify Device IP Address : "));
        QCOMPARE(Child<QGroupBox>(dialog, "credentialsGroup")->title(),
                 QStringLiteral("User Authentication"));
        QCOMPARE(Child<QPushButton>(dialog, "factoryResetButton")->text(),
                 QStringLiteral("Factory Reset"));
        QVERIFY(Child<QRadioButton>(dialog, "singleModeRadio")->isChecked());
        // The identity fields are for reading: they stay disabled whatever the DHCP box says.
        for (const char* field : {"deviceNameEdit", "firmwareEdit", "activatedEdit", "macEdit"}) {
            QVERIFY2(!Child<QLineEdit>(dialog, field)->isEnabled(), field);
        }
        auto* panel = Child<QWidget>(dialog, "identityPanel");
        QVERIFY(panel->autoFillBackground());
        QCOMPARE(panel->palette().color(QPalette::Window), QColor(207, 205, 205));
        // The captions must be children of the panel; otherwise they would not lie on its grey
        // background.
        QVERIFY(Child<QLabel>(dialog, "deviceNameCaption")->parentWidget() == panel);

        // The second device has a Chinese name, which checks that the name's bytes are decoded as
        // text and not shown one by one.
        Click(dialog, "nextButton");
        QCOMPARE(Text(dialog, "deviceNameEdit"), QString::fromUtf8("前台摄像机 2"));
        QCOMPARE(Text(dialog, "firmwareEdit"), QStringLiteral("V15.10"));
        Click(dialog, "nextButton");
        QCOMPARE(Text(dialog, "firmwareEdit"), QStringLiteral("V0.05"));
        QCOMPARE(Text(dialog, "activatedEdit"), QStringLiteral("Not Activated"));

        // A switch relabels at once; the activation field follows at the next ShowDevice.
        QVERIFY(ostrell::LangSwitch(kLanguageSimplifiedChinese));
        // The title changes without any paging, because the open dialog follows the language
        // switch itself.
        QCOMPARE(dialog.windowTitle(), QString::fromUtf8("网络配置"));
        QVERIFY(Child<QLabel>(dialog, "ipCaption")->text().endsWith(QStringLiteral(" : ")));
        // This value is written when a device is shown, so the third device's English text is
        // still there after the switch.
        QCOMPARE(Text(dialog, "activatedEdit"), QStringLiteral("Not Activated"));
        // The third device is the last, so this wraps to the first one, and its activation text is
        // now written in Chinese.
        Click(dialog, "nextButton");
        QCOMPARE(Text(dialog, "activatedEdit"), QString::fromUtf8("已激活"));
        QCOMPARE(Child<QPushButton>(dialog, "previousButton")->text(), QStringLiteral("<-"));

        // After the dialog has closed a switch changes nothing.
        dialog.reject();
        QVERIFY(ostrell::LangSwitch(kLanguageEnglish));
        // The language is English again, but the closed dialog keeps its Chinese title: closing
        // ended its part in language switches.
        QCOMPARE(dialog.windowTitle(), QString::fromUtf8("网络配置"));
        QVERIFY(!dialog.commandSent());
    }

    // A screen reader names each field by its caption, without the " : ".
    void fieldsAreNamedByTheirCaptions()
    {
        CDeviceModifyDlg dialog(m_devices, Services());
        dialog.show();
        // A failed check inside the lambda returns from the lambda alone, so the remaining fields
        // are still examined and the test is marked as failed.
        const auto check = [&](const char* field, const QString& name) {
            QAccessibleInterface* accessible =
                QAccessible::queryAccessibleInterface(Child<QLineEdit>(dialog, field));
            QVERIFY(accessible != nullptr);
            QCOMPARE(accessible->text(QAccessible::Name), name);
        };
        check("maskEdit", QStringLiteral("Subnet Mask"));
        check("beginEdit", QStringLiteral("Begin IP Address"));
        check("passwordEdit", QStringLiteral("Password"));
        // Counts the labels that have a buddy, the widget a caption belongs to; labels without
        // one, such as the counter, are passed over.
        int named = 0;
        for (QLabel* caption : dialog.findChildren<QLabel*>()) {
            if (caption->buddy() != nullptr) {
                ++named;
                QVERIFY(caption->text().endsWith(QStringLiteral(" : ")));
                // Puts the separator back on the accessible name and compares with the visible
                // caption, so the two cannot drift apart in wording.
                QCOMPARE(caption->buddy()->accessibleName() + QStringLiteral(" : "),
                         caption->text());
            }
        }
        // Every line edit of the dialog has its caption.
        QCOMPARE(named, static_cast<int>(dialog.findChildren<QLineEdit*>().size()));
        // The accessible names have to be renewed with the captions, or a screen reader would go
        // on in the former language.
        QVERIFY(ostrell::LangSwitch(kLanguageSimplifiedChinese));
        check("maskEdit", QString::fromUtf8("子网掩码"));
        check("userNameEdit", QString::fromUtf8("用户名"));
        QVERIFY(ostrell::LangSwitch(kLanguageEnglish));
        dialog.reject();
    }

    void startsWithTheDefaultPasswordOfItsServices()
    {
        // Set before the dialog is built, as the field is filled from the services at the start.
        // The user name does not come from them and stays "admin".
        m_sent->SetDefaultPassword(QStringLiteral("s3cret"));
        CDeviceModifyDlg dialog(m_devices, Services());
        dialog.show();
        QCOMPARE(Text(dialog, "userNameEdit"), QStringLiteral("admin"));
        QCOMPARE(Text(dialog, "passwordEdit"), QStringLiteral("s3cret"));
    }

    // Paging wraps in both directions, and leaving a device stores its fields unchecked: even
    // "abc" as an address comes back as typed.
    void pagesWithWrapAroundAndKeepsEdits()
    {
        CDeviceModifyDlg dialog(m_devices, Services());
        dialog.show();
        Click(dialog, "previousButton");
        QCOMPARE(Child<QLabel>(dialog, "counterLabel")->text(), QStringLiteral("3"));
        QCOMPARE(Text(dialog, "ipEdit"), QStringLiteral("198.18.1.12"));
        Click(dialog, "nextButton");
        QCOMPARE(Child<QLabel>(dialog, "counterLabel")->text(), QStringLiteral("1"));
        QCOMPARE(Text(dialog, "ipEdit"), QStringLiteral("198.18.1.10"));

        QTest::keyClicks(Child<QLineEdit>(dialog, "maskEdit"), QStringLiteral("zz"));
        SetText(dialog, "ipEdit", "abc");
        // Twenty digits are cut by the field to the first 15, "123456789012345", which leaves room
        // for a terminating zero in the 16-byte address field.
        SetText(dialog, "gatewayEdit", "12345678901234567890");
        Click(dialog, "nextButton");
        QCOMPARE(Text(dialog, "ipEdit"), QStringLiteral("198.18.1.11"));
        Click(dialog, "previousButton");
        QCOMPARE(Text(dialog, "ipEdit"), QStringLiteral("abc"));
        QCOMPARE(Text(dialog, "maskEdit"), QStringLiteral("255.255.255.0zz"));
        QCOMPARE(Text(dialog, "gatewayEdit"), QStringLiteral("123456789012345"));

        // Only the 16-byte heads of the address fields changed in the copy.
        const DeviceInfo expected = Edited(m_devices[0], false, "abc", "255.255.255.0zz",
                                           "123456789012345", "198.18.1.1", "198.18.0.53");
        QVERIFY(dialog.devices()[0] == expected);
        // Device 2 was shown in between without an edit, so storing its fields on leaving must
        // give back the same record.
        QVERIFY(dialog.devices()[1] == m_devices[1]);
        ExpectNoCommands();
    }

    // A click on a DHCP box is what enables or disables the fields belonging to it; the texts stay
    // visible while they are disabled.
    void dhcpBoxesEnableTheirFields()
    {
        CDeviceModifyDlg dialog(m_devices, Services());
        dialog.show();
        const char* const fields[] = {"ipEdit", "maskEdit", "gatewayEdit", "primaryDnsEdit",
                                      "secondaryDnsEdit"};
        Click(dialog, "nextButton"); // device 2 reports DHCP on
        QVERIFY(Child<QCheckBox>(dialog, "dhcpCheck")->isChecked());
        for (const char* field : fields) {
            QVERIFY2(!Child<QLineEdit>(dialog, field)->isEnabled(), field);
        }
        QCOMPARE(Text(dialog, "ipEdit"), QStringLiteral("198.18.1.11"));
        // The box was on, so the first click switches DHCP off and opens the five fields, and the
        // second one closes them again.
        Click(dialog, "dhcpCheck");
        for (const char* field : fields) {
            QVERIFY2(Child<QLineEdit>(dialog, field)->isEnabled(), field);
        }
        // The MAC is part of the identity and stays closed even when the address fields open.
        QVERIFY(!Child<QLineEdit>(dialog, "macEdit")->isEnabled());
        Click(dialog, "dhcpCheck");
        QVERIFY(!Child<QLineEdit>(dialog, "ipEdit")->isEnabled());

        // Single mode is still selected here: the batch fields follow their own DHCP box and not
        // the mode button.
        Click(dialog, "batchDhcpCheck");
        for (const char* field : {"beginEdit", "endEdit", "batchGatewayEdit"}) {
            QVERIFY2(!Child<QLineEdit>(dialog, field)->isEnabled(), field);
        }
        Click(dialog, "batchDhcpCheck");
        for (const char* field : {"beginEdit", "endEdit", "batchGatewayEdit"}) {
            QVERIFY2(Child<QLineEdit>(dialog, field)->isEnabled(), field);
        }
    }

    // With one device there is nothing to page through or to number, so paging is hidden, while
    // the batch part stays in view but disabled.
    void oneDeviceHidesPagingAndDisablesBatch()
    {
        CDeviceModifyDlg dialog({m_devices[0]}, Services());
        dialog.show();
        for (const char* hidden : {"previousButton", "nextButton", "counterLabel"}) {
            QVERIFY2(!Child<QWidget>(dialog, hidden)->isVisible(), hidden);
        }
        for (const char* disabled :
             {"batchModeRadio", "batchDhcpCheck", "beginEdit", "endEdit", "batchGatewayEdit",
              "beginCaption", "endCaption", "batchGatewayCaption"}) {
            QVERIFY2(!Child<QWidget>(dialog, disabled)->isEnabled(), disabled);
        }
        QVERIFY(Child<QWidget>(dialog, "batchArea")->isVisible());
        // Single apply must still work when the batch part is disabled.
        QVERIFY(Child<QWidget>(dialog, "applyButton")->isEnabled());
    }

    // Follows the Tab key through the whole dialog, then checks what Enter and Escape do, since
    // both depend on where the focus is.
    void focusOrderEnterAndEscape()
    {
        CDeviceModifyDlg dialog(m_devices, Services());
        dialog.show();
        // Until the window is active there is no focus widget, and the calls below would work on a
        // null pointer.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        // The first focus may arrive with a later event, so the check is repeated for a while
        // instead of being made once.
        QTRY_COMPARE(QApplication::focusWidget(), Child<QWidget>(dialog, "dhcpCheck"));
        QStringList order{QApplication::focusWidget()->objectName()};
        // The starting widget plus 17 Tab steps give the 18 names expected below. The mode buttons
        // are not among them, so Tab has to pass over both.
        for (int i = 0; i < 17; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            order << QApplication::focusWidget()->objectName();
        }
        const QStringList expected{QStringLiteral("dhcpCheck"),
                                   QStringLiteral("ipEdit"),
                                   QStringLiteral("maskEdit"),
                                   QStringLiteral("gatewayEdit"),
                                   QStringLiteral("primaryDnsEdit"),
                                   QStringLiteral("secondaryDnsEdit"),
                                   QStringLiteral("batchDhcpCheck"),
                                   QStringLiteral("beginEdit"),
                                   QStringLiteral("endEdit"),
                                   QStringLiteral("batchGatewayEdit"),
                                   QStringLiteral("userNameEdit"),
                                   QStringLiteral("passwordEdit"),
                                   QStringLiteral("factoryResetButton"),
                                   QStringLiteral("rebootButton"),
                                   QStringLiteral("previousButton"),
                                   QStringLiteral("nextButton"),
                                   QStringLiteral("applyButton"),
                                   QStringLiteral("exitButton")};
        QCOMPARE(order, expected);

        // Enter on a push button presses that button, elsewhere it presses Apply.
        Child<QWidget>(dialog, "nextButton")->setFocus();
        // The button with the focus takes Enter itself: the dialog moves to device 2 and Apply is
        // not pressed, as the empty message list shows.
        QTest::keyClick(Child<QWidget>(dialog, "nextButton"), Qt::Key_Return);
        QCOMPARE(Child<QLabel>(dialog, "counterLabel")->text(), QStringLiteral("2"));
        QVERIFY(m_messages->shown().empty());
        auto* ip = Child<QLineEdit>(dialog, "ipEdit");
        // Device 2 has DHCP on and its fields are disabled, so DHCP must go off before the address
        // field can take the focus.
        Click(dialog, "dhcpCheck");
        // The three-part form counts as an address, so the check passes over it and stops at the
        // mask. The single mask warning shows that Enter pressed Apply once.
        ip->setText(QStringLiteral("1.2.3"));
        SetText(dialog, "maskEdit", "bad");
        ip->setFocus();
        QTest::keyClick(ip, Qt::Key_Return);
        QCOMPARE(ShownTexts(),
                 std::vector<QString>{QStringLiteral("Warning|The subnet mask is not valid!")});
        QVERIFY(dialog.isVisible());

        QTest::keyClick(ip, Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
        // Escape closes the dialog with the same result as rejecting it, without sending or asking
        // anything.
        QCOMPARE(dialog.result(), int{QDialog::Rejected});
        ExpectNoCommands();
    }

    // Each row starts from valid input and spoils one or two entries. The expected message then
    // tells which check comes first.
    void warnsInOrder_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QStringList>("addresses"); // ip, mask, gateway, dns1, dns2
        QTest::addColumn<QString>("message");
        const QStringList good{QStringLiteral("198.18.1.10"), QStringLiteral("255.255.255.0"),
                               QStringLiteral("198.18.1.1"), QStringLiteral("198.18.1.1"),
                               QStringLiteral("8.8.8.8")};
        // Copies the valid list and replaces one entry, so a warning can come from that entry
        // alone. The index follows the column order, 0 for the address up to 4 for the secondary
        // DNS.
        auto with = [&](int index, const char* text) {
            QStringList list = good;
            list[index] = QString::fromUtf8(text);
            return list;
        };
        const QString ruvek = QStringLiteral("ruvek");
        // Both login texts are empty, and the user name is complained about first; the question
        // about an empty password does not come up.
        QTest::newRow("empty user, empty password")
            << QString() << QString() << good
            << QStringLiteral("Warning|The username cannot be blank!");
        QTest::newRow("all-ones ip")
            << QStringLiteral("admin") << ruvek << with(0, "255.255.255.255")
            << QStringLiteral("Warning|The ip address is not valid!");
        // Two entries are bad at once: an empty address and the mask "x". Just the address is
        // reported, so the check stops at the first fault.
        QTest::newRow("empty ip and bad mask") << QStringLiteral("admin") << ruvek << [&] {
            QStringList list = with(0, "");
            list[1] = QStringLiteral("x");
            return list;
        }() << QStringLiteral("Warning|The ip address is not valid!");
        // 256 is one more than a part of an address can hold.
        QTest::newRow("mask") << QStringLiteral("admin") << ruvek << with(1, "255.255.255.256")
                              << QStringLiteral("Warning|The subnet mask is not valid!");
        // A leading space is enough to refuse an address, and in the next row a trailing letter;
        // neither is trimmed away.
        QTest::newRow("gateway") << QStringLiteral("admin") << ruvek << with(2, " 1.2.3.4")
                                 << QStringLiteral("Warning|The default gatway is not valid!");
        QTest::newRow("primary dns") << QStringLiteral("admin") << ruvek << with(3, "1.2.3.4x")
                                     << QStringLiteral("Warning|The primary DNS is not valid!");
        // An empty secondary DNS is refused as well, so none of the five fields is optional.
        QTest::newRow("secondary dns") << QStringLiteral("admin") << ruvek << with(4, "")
                                       << QStringLiteral("Warning|The secondary DNS is not valid!");
    }

    void warnsInOrder()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QStringList, addresses);
        QFETCH(QString, message);
        CDeviceModifyDlg dialog(m_devices, Services());
        dialog.show();
        Child<QLineEdit>(dialog, "userNameEdit")->setText(user);
        Child<QLineEdit>(dialog, "passwordEdit")->setText(password);
        // The order must match the addresses column, because both are read with the same index.
        const char* const fields[] = {"ipEdit", "maskEdit", "gatewayEdit", "primaryDnsEdit",
                                      "secondaryDnsEdit"};
        for (int i = 0; i < 5; ++i) {
            Child<QLineEdit>(dialog, fields[i])->setText(addresses[i]);
        }
        Click(dialog, "applyButton");
        // Comparing with a list of one message also proves that no second warning followed the
        // first.
        QCOMPARE(ShownTexts(), std::vector<QString>{message});
        QCOMPARE(m_messages->shown()[0].kind, MessageKind::Warning);
        QVERIFY(!dialog.commandSent());
        // The typed texts were stored before the check refused them.
        Click(dialog, "nextButton");
        Click(dialog, "previousButton");
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(Text(dialog, fields[i]), addresses[i]);
        }
        ExpectNoCommands();
    }

    // An empty password is allowed but has to be confirmed; No stops the command and Yes sends it
    // with an empty password.
    void asksAboutAnEmptyPassword()
    {
        CDeviceModifyDlg dialog(m_devices, Services());
        dialog.show();
        SetText(dialog, "passwordEdit", "");
        // Answers are scripted before the click, since the question is asked while Apply is being
        // handled.
        m_messages->Answer(MessageAnswer::No);
        Click(dialog, "applyButton");
        QCOMPARE(ShownTexts(), std::vector<QString>{
                                   QStringLiteral("Makesure|Verify that the password is empty!")});
        QCOMPARE(m_messages->shown()[0].kind, MessageKind::Question);
        ExpectNoCommands();
        QVERIFY(!dialog.commandSent());

        m_messages->Answer(MessageAnswer::Yes);
        Click(dialog, "applyButton");
        const auto received = m_sent->Sent("set-network");
        QCOMPARE(received.size(), std::size_t{1});
        // The other fields were not edited, so the datagram must carry the device's settings as
        // the search found them.
        QCOMPARE(received[0].bytes, ostrell::test::ExpectedSetNetwork("admin", "", m_devices[0]));
        QVERIFY(dialog.commandSent());
    }

    // A user name or password the device's login field cannot carry whole is
    // refused by name, never cut (mid-character) or sent with '?' in it.
    void refusesLoginTextsTheFieldCannotCarry_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("codePage");
        QTest::addColumn<QString>("storedPassword");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        // A row with an empty message expects the command to go out, and then the two byte columns
        // say what the login must look like in the chosen code page.
        QTest::addColumn<QString>("message");     // empty: sent
        QTest::addColumn<QByteArray>("sentUser"); // when sent
        QTest::addColumn<QByteArray>("sentPassword");
        // Each of the six characters takes three bytes in UTF-8, 18 in all, and two in GB18030, 12
        // in all. With a limit of 15 bytes the same name is refused in one code page and sent in
        // the other.
        const QString sixChinese = QString::fromUtf8("用户名用户名");
        const QString ruvek = QStringLiteral("ruvek");
        const QString english = QStringLiteral("UTF-8");
        QTest::newRow("six Chinese characters are 18 bytes of UTF-8")
            << int{kLanguageEnglish} << english << ruvek << sixChinese << ruvek
            << QStringLiteral("Warning|Username: longer than 15 bytes in the device's code page "
                              "(UTF-8). A device takes no more; shorten it.")
            << QByteArray() << QByteArray();
        QTest::newRow("and 12 of GB18030")
            << int{kLanguageEnglish} << QStringLiteral("GB18030") << ruvek << sixChinese << ruvek
            << QString() << QByteArray("\xD3\xC3\xBB\xA7\xC3\xFB\xD3\xC3\xBB\xA7\xC3\xFB")
            << QByteArray("ruvek");
        // Same input as the first row; the change of language must reach the whole message,
        // including the name of the field.
        QTest::newRow("in Chinese")
            << int{kLanguageSimplifiedChinese} << english << ruvek << sixChinese << ruvek
            << QString::fromUtf8("警告|用户名：在设备代码页（UTF-8）中超过 15 "
                                 "个字节，设备不接受更长的内容。请缩短。")
            << QByteArray() << QByteArray();
        // The four ASCII letters would fit, but the Chinese character has no code in Latin-1, so
        // the text is refused as a whole rather than sent with a substitute.
        QTest::newRow("a character Latin-1 has not")
            << int{kLanguageEnglish} << QStringLiteral("ISO-8859-1") << ruvek
            << QStringLiteral("admin") << QString::fromUtf8("pass中")
            << QStringLiteral("Warning|Password: holds characters that the device's code page "
                              "(ISO-8859-1) cannot carry. Use other characters.")
            << QByteArray() << QByteArray();
        // A question mark the user typed is an ordinary character and must not be taken for the
        // mark of a failed conversion. The accented letter becomes the single byte E9.
        QTest::newRow("a typed question mark and a Latin-1 letter")
            << int{kLanguageEnglish} << QStringLiteral("ISO-8859-1") << ruvek
            << QString::fromUtf8("José") << QStringLiteral("pa?s") << QString()
            << QByteArray("Jos\xE9") << QByteArray("pa?s");
        // A stored password longer than the field takes is kept whole and
        // refused, rather than cut by the field and sent wrong.
        QTest::newRow("stored password of 20 bytes")
            << int{kLanguageEnglish} << english << QStringLiteral("0123456789abcdefghij")
            << QStringLiteral("admin") << QString()
            << QStringLiteral("Warning|Password: longer than 15 bytes in the device's code page "
                              "(UTF-8). A device takes no more; shorten it.")
            << QByteArray() << QByteArray();
        // Four characters with a zero in the middle: a device reading up to the first zero would
        // see "ab" alone, so the length check is not enough here.
        QTest::newRow("NUL") << int{kLanguageEnglish} << english << ruvek << QStringLiteral("admin")
                             << QString(QStringLiteral("ab") + QChar(0) + QStringLiteral("c"))
                             << QStringLiteral("Warning|Password: holds a NUL character, where a "
                                               "device would cut it. Remove it.")
                             << QByteArray() << QByteArray();
    }

    void refusesLoginTextsTheFieldCannotCarry()
    {
        QFETCH(int, language);
        QFETCH(QString, codePage);
        QFETCH(QString, storedPassword);
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, message);
        QFETCH(QByteArray, sentUser);
        QFETCH(QByteArray, sentPassword);
        QVERIFY(ostrell::LangSwitch(language));
        // Both the language and the stored password must be set before the dialog is built,
        // because it fills its password field at the start.
        m_sent->SetDefaultPassword(storedPassword);
        ostrell::CDeviceModifyDlg::Services services = Services();
        // Changes the test's own copy of the services, so the code page applies to this dialog
        // alone.
        services.loginCodePage = codePage.toStdString();
        CDeviceModifyDlg dialog(m_devices, services);
        dialog.show();
        auto* userEdit = Child<QLineEdit>(dialog, "userNameEdit");
        auto* passwordEdit = Child<QLineEdit>(dialog, "passwordEdit");
        // Holds for the 20-byte password too: a stored password is shown in full although typing
        // stops at 15 characters.
        QCOMPARE(passwordEdit->text(), storedPassword);
        userEdit->setText(user);
        // An empty column means that the stored password is left in the field, not that the field
        // is emptied.
        if (!password.isEmpty()) {
            passwordEdit->setText(password);
        }
        // Apply and Reboot build different commands but must refuse the same logins with the same
        // words.
        for (const char* button : {"applyButton", "rebootButton"}) {
            // Forgets the previous button's message, so each button is judged by what it shows
            // itself.
            m_messages->Clear();
            Click(dialog, button);
            if (message.isEmpty()) {
                QCOMPARE(ShownTexts(), std::vector<QString>{});
            } else {
                QCOMPARE(ShownTexts(), std::vector<QString>{message});
                QCOMPARE(m_messages->shown()[0].kind, MessageKind::Warning);
            }
        }
        if (message.isEmpty()) {
            // The reboot command is short and shows the login bytes directly; for Apply it is
            // enough here that one command went out.
            const auto received = m_sent->Sent("reboot");
            QCOMPARE(received.size(), std::size_t{1});
            QCOMPARE(received[0].bytes, ostrell::test::ExpectedShortCommand(
                                            ostrell::kCmdReboot, sentUser.toStdString(),
                                            sentPassword.toStdString(), m_devices[0].MacAddress()));
            QCOMPARE(m_sent->Sent("set-network").size(), std::size_t{1});
        } else {
            // Checked after both buttons, so neither of them may have sent anything.
            ExpectNoCommands();
            QVERIFY(!dialog.commandSent());
        }
        QVERIFY(ostrell::LangSwitch(kLanguageEnglish));
        dialog.reject();
    }

    // The fields take no more characters than the login field holds bytes.
    void loginFieldsStopAtFifteenCharacters()
    {
        CDeviceModifyDlg dialog(m_devices, Services());
        dialog.show();
        for (const char* name : {"userNameEdit", "passwordEdit"}) {
            auto* field = Child<QLineEdit>(dialog, name);
            // Both fields start with a default text, which would use up part of the 15 characters.
            field->clear();
            // Of the 17 letters a to q the first 15, a to o, stay; the last two keystrokes are
            // dropped.
            QTest::keyClicks(field, QStringLiteral("abcdefghijklmnopq"));
            QCOMPARE(field->text(), QStringLiteral("abcdefghijklmno"));
        }
    }

    // Sends from all three devices in turn. The commands add up in the recorder, so the indexes 0
    // to 3 in the checks follow the order of sending.
    void appliesOneDevice()
    {
        // Device 2 has DHCP on; taking away its secondary DNS gives a record that the address
        // check has to refuse.
        DeviceInfo dhcpWithoutDns = m_devices[1];
        dhcpWithoutDns.SetSecondaryDns("");
        CDeviceModifyDlg dialog({m_devices[0], dhcpWithoutDns, m_devices[2]}, Services());
        dialog.show();

        SetText(dialog, "ipEdit", "198.18.1.50");
        SetText(dialog, "maskEdit", "255.0.255.0");
        SetText(dialog, "gatewayEdit", "198.18.9.9"); // outside the subnet: accepted
        Click(dialog, "applyButton");
        // A second Apply without an edit sends the same command again instead of being treated as
        // already done.
        Click(dialog, "applyButton");
        auto received = m_sent->Sent("set-network");
        QCOMPARE(received.size(), std::size_t{2});
        // The edited texts must appear in the datagram exactly as entered; the two DNS entries
        // were not edited and keep their old values.
        const DeviceInfo first = Edited(m_devices[0], false, "198.18.1.50", "255.0.255.0",
                                        "198.18.9.9", "198.18.1.1", "198.18.0.53");
        QCOMPARE(received[0].bytes, ostrell::test::ExpectedSetNetwork("admin", "ruvek", first));
        QCOMPARE(received[1].bytes, received[0].bytes);
        QVERIFY(dialog.commandSent());
        // The window checks the device's next answer against what was sent.
        QCOMPARE(dialog.sentChanges(),
                 std::vector<ostrell::SentChange>(2, ostrell::SetNetworkChange(first)));

        // DHCP on with an empty secondary DNS: refused until filled in; the
        // DHCP byte and the shown addresses go out as they stand.
        Click(dialog, "nextButton");
        // DHCP being on does not exempt the addresses from the check, even though their fields are
        // disabled.
        Click(dialog, "applyButton");
        QCOMPARE(ShownTexts(),
                 std::vector<QString>{QStringLiteral("Warning|The secondary DNS is not valid!")});
        // DHCP goes off to open the field, the address is filled in, and DHCP goes on again, the
        // way a user would have to do it.
        Click(dialog, "dhcpCheck");
        SetText(dialog, "secondaryDnsEdit", "9.9.9.9");
        Click(dialog, "dhcpCheck");
        Click(dialog, "applyButton");
        // Device 2 must go out with DHCP on and still carry its shown addresses, with the new
        // secondary DNS among them.
        const DeviceInfo second = Edited(m_devices[1], true, "198.18.1.11", "255.255.255.0",
                                         "198.18.1.1", "198.18.1.1", "9.9.9.9");
        received = m_sent->Sent("set-network");
        QCOMPARE(received.size(), std::size_t{3});
        QCOMPARE(received[2].bytes, ostrell::test::ExpectedSetNetwork("admin", "ruvek", second));

        // A short form goes out as typed; a long user name is cut to 15 bytes.
        Click(dialog, "nextButton");
        // Three parts are accepted as an address and are not expanded to four: the datagram
        // carries "10.1.2".
        SetText(dialog, "ipEdit", "10.1.2");
        // The text has 20 characters; the field keeps the first 15, three times "admin", and so
        // the login check has nothing to refuse.
        SetText(dialog, "userNameEdit", "adminadminadminXXXXX");
        Click(dialog, "applyButton");
        received = m_sent->Sent("set-network");
        QCOMPARE(received.size(), std::size_t{4});
        const DeviceInfo third = Edited(m_devices[2], false, "10.1.2", "255.255.255.0",
                                        "198.18.1.1", "198.18.1.1", "198.18.0.53");
        QCOMPARE(received[3].bytes,
                 ostrell::test::ExpectedSetNetwork("adminadminadmin", "ruvek", third));
        dialog.reject();
    }

    // Apply and a batch ask before giving a device an address that another
    // device of the main window's list holds; No sends nothing. A device's
    // own address, and the present address of a device the batch moves,
    // are no reason to ask.
    void asksBeforeGivingAnAddressAnotherListedDeviceHolds()
    {
        CDeviceModifyDlg dialog(m_devices, Services());
        // The list holds the dialog's own three devices and a fourth from outside, so that a
        // conflict with itself, with a neighbour and with a stranger can be told apart.
        std::vector<ostrell::HeldAddress> listed;
        for (const DeviceInfo& device : m_devices) {
            listed.push_back({device.IpAddress(), device.MacAddress()});
        }
        listed.push_back({"198.18.1.40", "02:00:00:00:00:aa"});
        dialog.SetListedAddresses(listed);
        dialog.show();

        // This address belongs to the fourth entry, whose MAC the question has to name.
        SetText(dialog, "ipEdit", "198.18.1.40");
        m_messages->Answer(MessageAnswer::No);
        Click(dialog, "applyButton");
        QCOMPARE(ShownTexts(),
                 std::vector<QString>{QStringLiteral(
                     "Makesure|The IP address 198.18.1.40 is already held by another device in "
                     "the list (02:00:00:00:00:aa). Apply it anyway?")});
        QCOMPARE(m_messages->shown()[0].kind, MessageKind::Question);
        ExpectNoCommands();
        // Empties the message list, so that the next check sees the new messages alone; the
        // recorder keeps its commands.
        m_messages->Clear();
        m_messages->Answer(MessageAnswer::Yes);
        Click(dialog, "applyButton");
        // After Yes the command goes out although the address is held: the question warns but does
        // not forbid.
        QCOMPARE(m_sent->Sent("set-network").size(), std::size_t{1});

        m_messages->Clear();
        // Device 1 goes back to the address the list holds under its own MAC, which is no
        // conflict, so the second command is sent without a question.
        SetText(dialog, "ipEdit", m_devices[0].IpAddress().c_str());
        Click(dialog, "applyButton");
        QVERIFY(m_messages->shown().empty());
        QCOMPARE(m_sent->Sent("set-network").size(), std::size_t{2});

        ostrell::LangSwitch(ostrell::kLanguageSimplifiedChinese);
        // Now the holder is device 2 of the same dialog. In single mode it does not move, so its
        // address counts as held.
        SetText(dialog, "ipEdit", m_devices[1].IpAddress().c_str());
        m_messages->Answer(MessageAnswer::No);
        Click(dialog, "applyButton");
        QCOMPARE(ShownTexts(),
                 std::vector<QString>{
                     QStringLiteral("确认|IP地址 %1 已被列表中的另一台设备（%2）占用。仍要应用吗？")
                         .arg(QString::fromStdString(m_devices[1].IpAddress()),
                              QString::fromStdString(m_devices[1].MacAddress()))});
        // Still the two commands from before: No has stopped the third.
        QCOMPARE(m_sent->Sent("set-network").size(), std::size_t{2});
        ostrell::LangSwitch(kLanguageEnglish);

        // A run from .40 gives the first device an address held by a device
        // outside the run; a run from .11 only reuses addresses of devices
        // it moves, so the usual confirmation comes first (cancelled here).
        Click(dialog, "batchModeRadio");
        SetText(dialog, "beginEdit", "198.18.1.40");
        SetText(dialog, "endEdit", "");
        SetText(dialog, "batchGatewayEdit", "198.18.1.1");
        m_messages->Clear();
        // No ends the batch at the question about held addresses, which comes before the usual
        // confirmation; that is why a single message is expected.
        m_messages->Answer(MessageAnswer::No);
        Click(dialog, "applyButton");
        QCOMPARE(ShownTexts(),
                 std::vector<QString>{QStringLiteral(
                     "Makesure|These addresses are already held by other devices in the list:\n"
                     "198.18.1.40 (02:00:00:00:00:aa)\nGo on with the batch anyway?")});
        m_messages->Clear();
        // From .11 on, device 1 would take the address of device 2, and device 2 that of device 3.
        // Both holders get new addresses in the same run, so nothing is left in conflict.
        SetText(dialog, "beginEdit", "198.18.1.11");
        Click(dialog, "applyButton");
        QCOMPARE(m_messages->shown().size(), std::size_t{1});
        // The kind tells the two boxes apart: the usual confirmation is an Information, the one
        // about held addresses a Question.
        QCOMPARE(m_messages->shown()[0].kind, MessageKind::Information);
        QVERIFY(!dialog.batchRunning());
        QCOMPARE(m_sent->Sent("set-network").size(), std::size_t{2});
        dialog.reject();
    }

    // Three devices but an address range of two: the run changes devices 1 and 2, leaves device 3
    // alone and blocks input while it lasts.
    void batchAssignsALimitedRun()
    {
        CDeviceModifyDlg dialog(m_devices, Services());
        dialog.show();
        SetText(dialog, "ipEdit", "not stored"); // replaced by the run's ShowDevice
        Click(dialog, "batchModeRadio");
        SetText(dialog, "beginEdit", "198.18.1.60");
        SetText(dialog, "endEdit", "198.18.1.61");
        SetText(dialog, "batchGatewayEdit", "198.18.1.254");
        m_messages->Answer(MessageAnswer::Ok);
        // Started before the click, so the time measured covers the run from its very beginning.
        QElapsedTimer clock;
        clock.start();
        Click(dialog, "applyButton");
        QCOMPARE(ShownTexts(),
                 std::vector<QString>{QStringLiteral(
                     "Information|Batch modification of device IP address requires consistent "
                     "user name and password, press < confirm > for batch modification, "
                     "otherwise press < cancel > and select again!")});
        QCOMPARE(m_messages->shown()[0].kind, MessageKind::Information);

        // While it runs: busy pointer, progress in the caption, no input taken.
        QVERIFY(dialog.batchRunning());
        QVERIFY(QApplication::overrideCursor() != nullptr);
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        // The first command of two is out; the total is the number of addresses in the range and
        // not the number of devices.
        QVERIFY(dialog.windowTitle().contains(QStringLiteral("1/2")));
        // Neither the Exit button nor Escape may close the dialog now, because the commands still
        // to come depend on it.
        Click(dialog, "exitButton");
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(dialog.isVisible());

        QTRY_VERIFY_WITH_TIMEOUT(!dialog.batchRunning(), 5000);
        // Two commands take two pauses: the run also waits after the last one before it counts as
        // finished.
        QVERIFY(clock.elapsed() >= 2 * ostrell::kBatchPauseMs);
        // The busy pointer applies to the whole application, so it has to be taken back when the
        // run ends.
        QVERIFY(QApplication::overrideCursor() == nullptr);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Network Settings"));
        // The dialog shows device 1 again at the end, with its new address in place of the text
        // typed before the run.
        QCOMPARE(Text(dialog, "ipEdit"), QStringLiteral("198.18.1.60"));

        const auto received = m_sent->Sent("set-network");
        QCOMPARE(received.size(), std::size_t{2});
        const char* const addresses[] = {"198.18.1.60", "198.18.1.61"};
        for (std::size_t i = 0; i < 2; ++i) {
            DeviceInfo expected = m_devices[i];
            // The run gives fixed addresses, so DHCP goes off. For device 2, where it was on, this
            // changes the record; mask and DNS stay as they were.
            expected.SetDhcpEnabled(false);
            expected.StoreAddressText(DeviceInfo::AddressField::IpAddress, addresses[i]);
            expected.StoreAddressText(DeviceInfo::AddressField::DefaultGateway, "198.18.1.254");
            QCOMPARE(received[i].bytes,
                     ostrell::test::ExpectedSetNetwork("admin", "ruvek", expected));
        }
        // Taken from the recorder's clock in whole milliseconds; the 5 ms allow for rounding and
        // for a timer that fires a little early.
        QVERIFY(received[1].timeMs - received[0].timeMs >= ostrell::kBatchPauseMs - 5);
        QVERIFY(dialog.devices()[2] == m_devices[2]);
        QVERIFY(dialog.commandSent());
        // Waits a little longer to show that no command for the third device follows late.
        QTest::qWait(300);
        QCOMPARE(m_sent->Sent("set-network").size(), std::size_t{2});
        dialog.reject();
    }

    void batchWithoutEndNormalisesTheBegin()
    {
        CDeviceModifyDlg dialog(m_devices, Services());
        dialog.show();
        Click(dialog, "batchModeRadio");
        SetText(dialog, "beginEdit", "10.1");
        SetText(dialog, "endEdit", "1.2.3.256"); // not an address: no limit, no message
        // Unlike the begin address, the gateway is not rewritten: the datagrams below carry
        // "10.254" as typed.
        SetText(dialog, "batchGatewayEdit", "10.254");
        m_messages->Answer(MessageAnswer::Ok);
        Click(dialog, "applyButton");
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.batchRunning(), 6000);
        // This one message is the confirmation; the unusable end address has not brought a
        // warning.
        QCOMPARE(m_messages->shown().size(), std::size_t{1});
        const auto received = m_sent->Sent("set-network");
        QCOMPARE(received.size(), std::size_t{3});
        const char* const addresses[] = {"10.0.0.1", "10.0.0.2", "10.0.0.3"};
        for (std::size_t i = 0; i < 3; ++i) {
            DeviceInfo expected = m_devices[i];
            expected.SetDhcpEnabled(false);
            expected.StoreAddressText(DeviceInfo::AddressField::IpAddress, addresses[i]);
            expected.StoreAddressText(DeviceInfo::AddressField::DefaultGateway, "10.254");
            QCOMPARE(received[i].bytes,
                     ostrell::test::ExpectedSetNetwork("admin", "ruvek", expected));
        }
        dialog.reject();
    }

    // A DHCP run turns DHCP on for all devices and leaves the stored addresses in the records, so
    // nothing else in the datagrams may differ from the search.
    void batchDhcpSwitchesEveryDevice()
    {
        CDeviceModifyDlg dialog(m_devices, Services());
        dialog.show();
        Click(dialog, "batchModeRadio");
        Click(dialog, "batchDhcpCheck");
        // The field is disabled at this point, so the text is set by code; a user could not type
        // it. The run must go through all the same.
        SetText(dialog, "beginEdit", "nonsense"); // not read with DHCP
        m_messages->Answer(MessageAnswer::Ok);
        Click(dialog, "applyButton");
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.batchRunning(), 6000);
        const auto received = m_sent->Sent("set-network");
        QCOMPARE(received.size(), std::size_t{3});
        for (std::size_t i = 0; i < 3; ++i) {
            DeviceInfo expected = m_devices[i];
            expected.SetDhcpEnabled(true);
            QCOMPARE(received[i].bytes,
                     ostrell::test::ExpectedSetNetwork("admin", "ruvek", expected));
        }
        // The dialog is back on device 1, which had DHCP off before, so the box shows that the run
        // changed the stored record too.
        QVERIFY(Child<QCheckBox>(dialog, "dhcpCheck")->isChecked());
        dialog.reject();
    }

    // Presses Apply three times with a different obstacle each time and compares all messages at
    // the end, one for each press.
    void batchRefusesBadInputAndCancel()
    {
        CDeviceModifyDlg dialog(m_devices, Services());
        dialog.show();
        Click(dialog, "batchModeRadio");
        // The all-ones address is refused as the begin of a run, just as it is for a single
        // device.
        SetText(dialog, "beginEdit", "255.255.255.255");
        Click(dialog, "applyButton");
        SetText(dialog, "beginEdit", "198.18.1.60");
        // End and gateway are both unusable here, but just the gateway is reported: a bad end
        // address merely means no limit.
        SetText(dialog, "endEdit", "bad");
        SetText(dialog, "batchGatewayEdit", "");
        Click(dialog, "applyButton");
        SetText(dialog, "batchGatewayEdit", "198.18.1.1");
        // With the input in order the confirmation appears, and Cancel is the last chance to stop
        // the run.
        m_messages->Answer(MessageAnswer::Cancel);
        Click(dialog, "applyButton");
        const std::vector<QString> expected{
            QStringLiteral("Warning|The begin ip address is not valid!"),
            QStringLiteral("Warning|The default gatway is not valid!"),
            QStringLiteral("Information|Batch modification of device IP address requires "
                           "consistent user name and password, press < confirm > for batch "
                           "modification, otherwise press < cancel > and select again!")};
        QCOMPARE(ShownTexts(), expected);
        QVERIFY(!dialog.batchRunning());
        // Compares all records: neither a refusal nor the cancelled run may have stored a new
        // address or DHCP setting.
        QVERIFY(dialog.devices() == m_devices);
        QVERIFY(!dialog.commandSent());
        ExpectNoCommands();
    }

    void factoryResetShowsFactoryValues()
    {
        CDeviceModifyDlg dialog(m_devices, Services());
        dialog.show();
        Click(dialog, "nextButton"); // device 2, DHCP on
        // A reset needs a login like any other command, so a blank user name stops it before
        // anything is sent or the shown values change.
        SetText(dialog, "userNameEdit", "");
        Click(dialog, "factoryResetButton");
        QCOMPARE(ShownTexts(),
                 std::vector<QString>{QStringLiteral("Warning|The username cannot be blank!")});
        QCOMPARE(Text(dialog, "ipEdit"), QStringLiteral("198.18.1.11"));
        ExpectNoCommands();

        SetText(dialog, "userNameEdit", "admin");
        Click(dialog, "batchModeRadio"); // the mode does not matter
        Click(dialog, "factoryResetButton");
        // Device 2 had DHCP on. The box is cleared along with the new values, as they are fixed
        // addresses.
        QVERIFY(!Child<QCheckBox>(dialog, "dhcpCheck")->isChecked());
        const std::pair<const char*, const char*> factory[] = {{"ipEdit", "192.168.80.218"},
                                                               {"maskEdit", "255.255.255.0"},
                                                               {"gatewayEdit", "192.168.80.1"},
                                                               {"primaryDnsEdit", "192.168.80.1"},
                                                               {"secondaryDnsEdit", "8.8.8.8"}};
        for (const auto& [field, value] : factory) {
            QCOMPARE(Text(dialog, field), QString::fromLatin1(value));
            // The fields were disabled for device 2 and remain so: showing the factory values does
            // not open them, in contrast to a click on the box.
            QVERIFY2(!Child<QLineEdit>(dialog, field)->isEnabled(), field);
        }
        QVERIFY(dialog.devices()[1] == m_devices[1]); // the record is not touched
        const auto received = m_sent->Sent("factory-reset");
        QCOMPARE(received.size(), std::size_t{1});
        // The command carries the login and the MAC but no addresses; the values shown are the
        // dialog's own display.
        QCOMPARE(received[0].bytes, ostrell::test::ExpectedShortCommand(
                                        0x0003FFFF, "admin", "ruvek", m_devices[1].MacAddress()));
        QVERIFY(dialog.commandSent());
        // A reset is noted as its own kind of change, so the result can be checked differently
        // from a change of settings.
        QCOMPARE(dialog.sentChanges(),
                 std::vector{ostrell::FactoryResetChange(m_devices[1].MacAddress())});

        // Paging away stores the shown factory values; coming back shows them.
        Click(dialog, "nextButton");
        Click(dialog, "previousButton");
        for (const auto& [field, value] : factory) {
            QCOMPARE(Text(dialog, field), QString::fromLatin1(value));
        }
        // Storing the factory values while paging changes the dialog's copy alone and sends no
        // settings to the device.
        QVERIFY(m_sent->Sent("set-network").empty());
        dialog.reject();
    }

    // Batch mode is on, and still each press sends one command, for the device on display.
    void rebootSendsForTheShownDeviceOnly()
    {
        CDeviceModifyDlg dialog(m_devices, Services());
        dialog.show();
        Click(dialog, "batchModeRadio");
        // One step back from device 1 wraps to device 3, which is index 2 in the list.
        Click(dialog, "previousButton"); // device 3
        Click(dialog, "rebootButton");
        // No confirmation and no memory of the first press: the second sends the same datagram
        // once more.
        Click(dialog, "rebootButton");
        const auto received = m_sent->Sent("reboot");
        QCOMPARE(received.size(), std::size_t{2});
        const Bytes expected = ostrell::test::ExpectedShortCommand(0x00070001, "admin", "ruvek",
                                                                   m_devices[2].MacAddress());
        QCOMPARE(received[0].bytes, expected);
        QCOMPARE(received[1].bytes, expected);
        QCOMPARE(dialog.sentChanges(), std::vector<ostrell::SentChange>(
                                           2, ostrell::RebootChange(m_devices[2].MacAddress())));
        // Neither command brought settings along, although the batch mode was selected.
        QVERIFY(m_sent->Sent("set-network").empty());
        QVERIFY(m_messages->shown().empty());
        dialog.reject();
    }

    // The system refuses the command datagrams (a firewall rule, say): no
    // command counts as sent, the user hears which and why, and a batch goes
    // on to the end and then names every device whose command did not go out.
    void commandsTheSystemRefusesAreReportedAndNotCounted()
    {
        m_sent->RefuseWith("Operation not permitted");
        const auto mac = [this](std::size_t i) {
            return QString::fromStdString(m_devices[i].MacAddress());
        };
        // The middle part is the dialog's wording and the end is the system's reason, passed on as
        // given.
        const QString refused =
            QStringLiteral("the system refused to send it: Operation not permitted");

        CDeviceModifyDlg dialog(m_devices, Services());
        dialog.show();
        // Apply and Reboot go through different senders, but the warning names the device and not
        // the command, so both texts are the same.
        Click(dialog, "applyButton");
        Click(dialog, "rebootButton");
        const QString one = QStringLiteral("Warning|The command to ") + mac(0) +
                            QStringLiteral(" could not be sent: ") + refused;
        QCOMPARE(ShownTexts(), (std::vector<QString>{one, one}));
        QVERIFY(!dialog.commandSent());

        m_messages->Clear();
        Click(dialog, "batchModeRadio");
        // A DHCP run needs no begin address or gateway, which keeps the input out of the way of
        // the failure examined here.
        Click(dialog, "batchDhcpCheck");
        m_messages->Answer(MessageAnswer::Ok);
        Click(dialog, "applyButton");
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.batchRunning(), 6000);
        // The run does not stop at the first refusal to ask or warn; the three failures are
        // gathered into one message at the end.
        QCOMPARE(m_messages->shown().size(), std::size_t{2}); // the confirmation, then this
        // One line for each device in list order, each with its own reason, and no line break
        // after the last.
        QCOMPARE(ShownTexts()[1],
                 QStringLiteral("Warning|The commands to these devices could not be sent:\n") +
                     mac(0) + QStringLiteral(": ") + refused + QStringLiteral("\n") + mac(1) +
                     QStringLiteral(": ") + refused + QStringLiteral("\n") + mac(2) +
                     QStringLiteral(": ") + refused);
        // A finished run does not count as sent when none of its commands went out.
        QVERIFY(!dialog.commandSent());
        QVERIFY(m_sent->Empty());
        dialog.reject();
    }

    // The engine refuses a command to a MAC the last search heard in two ways;
    // the warning says so in the language of the moment.
    void commandsToAMacInConflictSayWhy()
    {
        // The refusal carries no text from the system here; the recorder reports just its kind, so
        // the wording has to come from the dialog.
        m_sent->RefuseForMacConflict();
        const QString mac = QString::fromStdString(m_devices[0].MacAddress());
        CDeviceModifyDlg dialog(m_devices, Services());
        dialog.show();
        Click(dialog, "rebootButton");
        // Switching between two equal commands shows that the reason is put into words when the
        // warning is made, not once when the dialog opens.
        QVERIFY(ostrell::LangSwitch(ostrell::kLanguageSimplifiedChinese));
        Click(dialog, "rebootButton");
        QCOMPARE(ShownTexts(),
                 (std::vector<QString>{
                     QStringLiteral("Warning|The command to ") + mac +
                         QStringLiteral(" could not be sent: the last search got two different "
                                        "answers for this MAC address (a MAC conflict); search "
                                        "again"),
                     QStringLiteral("警告|发往 ") + mac +
                         QStringLiteral(" 的命令未能发出：上次搜索收到了此MAC地址的两种不同应答"
                                        "（MAC地址冲突），请再次搜索")}));
        QVERIFY(!dialog.commandSent());
        QVERIFY(m_sent->Empty());
        dialog.reject();
    }
};

// As the class with Q_OBJECT lives in this .cpp file, its moc output is included after it; the
// test functions are found by way of that meta-object.
QTEST_MAIN(DeviceModifyDlgTest)
#include "device_modify_dlg_test.moc"
