// The command buttons of the configuration dialog: the credentials check,
// Apply for one device or a batch, Factory Reset and Reboot Device.
#include "addressing/address_check.h"
#include "addressing/address_rule.h"
#include "addressing/address_texts.h"
#include "addressing/batch_assignment.h"
#include "config_dialog/device_modify_dlg.h"
#include "discovery/commands.h"
#include "discovery/device_text.h"
#include "discovery/factory_settings.h"
#include "discovery/login_text.h"
#include "discovery/protocol.h"
#include "discovery/readings.h"
#include "gui_common/line_edit_text.h"
#include "gui_common/message_box.h"
#include "gui_common/paced_steps.h"
#include "i18n/lang_qt.h"
#include "platform/code_page.h"
#include "platform/secure_wipe.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <cstring>
#include <utility>

namespace ostrell {
namespace {

// The refusal of a typed user name or password, named by its field caption.
QString LoginRefusal(LoginTextFault fault, std::u16string_view captionKey,
                     const std::string& codePage)
{
    const QString field = UiText(captionKey);
    switch (fault) {
    case LoginTextFault::NotInCodePage:
        return UiText(u"IDS_LOGIN_CODE_PAGE").arg(field, QString::fromStdString(codePage));
    case LoginTextFault::TooLong:
        return UiText(u"IDS_LOGIN_TOO_LONG")
            .arg(field, QString::number(kMaxCredentialLength), QString::fromStdString(codePage));
    // Leaves the switch for the return below, so the function also ends in a message for a value
    // that no case names.
    case LoginTextFault::ContainsNul:
        break;
    }
    return UiText(u"IDS_LOGIN_NUL").arg(field);
}

// The field's text as its login field carries it, in `codePage`;
// false after a warning when the login rule refuses it (nothing is cut or
// turned into '?').
bool ReadLogin(QWidget* parent, std::array<char, 16>& buffer, const QLineEdit* edit,
               std::u16string_view captionKey, const std::string& codePage)
{
    // Clearing first leaves an empty field after a refusal, and pads a text shorter than the
    // buffer with NULs, since the copy below adds none.
    buffer.fill('\0');
    // The copies of a password made on the way are wiped.
    std::string utf8 = edit->text().toStdString();
    // Declared after the string it wipes and so destroyed before it: the bytes are overwritten
    // while the string still owns them, on the refusal path as well. The same order holds for
    // wipeBytes.
    const platform::WipeOnExit wipeUtf8(utf8);
    LoginText text = LoginTextFromUtf8(utf8, codePage.c_str());
    const platform::WipeOnExit wipeBytes(text.bytes);
    if (text.fault) {
        ShowMessage(parent, {MessageKind::Warning, UiText(u"IDS_WARNING"),
                             LoginRefusal(*text.fault, captionKey, codePage)});
        return false;
    }
    // The length comes from the text, so kMaxCredentialLength must not exceed the buffer's 16
    // bytes.
    std::memcpy(buffer.data(), text.bytes.data(), text.bytes.size());
    return true;
}

} // namespace

void CDeviceModifyDlg::Warn(std::u16string_view key)
{
    ShowMessage(this, {MessageKind::Warning, UiText(u"IDS_WARNING"), UiText(key)});
}

namespace {

// Device texts in a message: isolated, so that none reorders the sentence.
QString MessageText(const std::string& utf8)
{
    return QString::fromStdString(IsolatedDeviceText(utf8));
}

QString MacText(const DeviceInfo& device)
{
    return MessageText(LocalText(device.MacAddress()));
}

QString ReasonText(const SendOutcome& outcome)
{
    // A MAC conflict has a text in the user's language; other outcomes use the general
    // description.
    if (outcome.status == SendEnd::MacConflict) {
        return UiText(u"IDS_MAC_CONFLICT_REASON");
    }
    return QString::fromStdString(DescribeSendOutcome(outcome));
}

} // namespace

// Shared by the commands that go to one device. Only a command that went out adds to
// m_sentChanges; a batch does its own recording, because it gathers refusals instead of showing
// each one.
bool CDeviceModifyDlg::CommandWentOut(const SendOutcome& outcome, const DeviceInfo& device,
                                      SentChange change)
{
    if (outcome.Sent()) {
        m_sentChanges.push_back(std::move(change));
        return true;
    }
    // A command the system refused is no command sent: the user hears why,
    // and the window does not search for a change that cannot have happened.
    ShowMessage(this, {MessageKind::Warning, UiText(u"IDS_WARNING"),
                       UiText(u"IDS_COMMAND_NOT_SENT").arg(MacText(device), ReasonText(outcome))});
    return false;
}

// Refills m_userName and m_password from the edits, so it has to run before each command. An empty
// user name is refused, while an empty password goes through if the user answers Yes. Testing the
// first byte is enough, as ReadLogin zeroes the buffer and refuses a text containing NUL.
bool CDeviceModifyDlg::CheckCredentials()
{
    const std::string codePage =
        m_services.loginCodePage.empty() ? platform::LocalCodePageName() : m_services.loginCodePage;
    if (!ReadLogin(this, m_userName, m_userNameEdit, u"IDS_USERNAME", codePage)) {
        return false;
    }
    if (m_userName[0] == '\0') {
        Warn(u"IDS_USERNAME_CANNOT_EMPTY");
        return false;
    }
    if (!ReadLogin(this, m_password, m_passwordEdit, u"IDS_PASSWORD", codePage)) {
        return false;
    }
    if (m_password[0] != '\0') {
        return true;
    }
    return ShowMessage(this, {MessageKind::Question, UiText(u"IDS_MAKESURE"),
                              UiText(u"IDS_MAKESURE_PASSWORD")}) == MessageAnswer::Yes;
}

void CDeviceModifyDlg::OnApply()
{
    // m_batch is set for as long as a run lasts. Testing it first means that a click during a run
    // neither rewrites the credentials nor opens a message.
    if (m_batch || !CheckCredentials()) {
        return;
    }
    if (m_singleModeRadio->isChecked()) {
        ApplySingle();
    } else {
        ApplyBatch();
    }
}

void CDeviceModifyDlg::ApplySingle()
{
    // Stored first, so the record keeps what was typed even when it is refused.
    StoreFields();
    // Taken after StoreFields, so the checks, the command and the recorded change all see the
    // values just typed. at() throws if m_current is out of range.
    const DeviceInfo& record = m_devices.at(m_current);
    // Indexed by the result of FirstInvalidAddress, so the order must match that of
    // ReadAddressTexts: index 1 reports the subnet mask.
    static constexpr std::u16string_view kInvalidKeys[] = {
        u"IDS_INVALID_IP", u"IDS_INVALID_SUBNET_MASK", u"IDS_INVALID_DEFAULT_GATEWAY",
        u"IDS_INVALID_PRIMARY_DNS", u"IDS_INVALID_SECONDARY_DNS"};
    if (const auto invalid = FirstInvalidAddress(ReadAddressTexts(record))) {
        Warn(kInvalidKeys[*invalid]);
        return;
    }
    if (!ConfirmSingleAddressHeld(record)) {
        return;
    }
    CommandWentOut(
        m_services.sendSetNetwork(record.MacAddress(), record.NetworkSettings(), Login()), record,
        SetNetworkChange(record));
}

void CDeviceModifyDlg::ApplyBatch()
{
    std::optional<BatchAssignment> assignment;
    if (m_batchDhcpCheck->isChecked()) {
        assignment = BatchAssignment::Dhcp();
    } else {
        const std::string begin = FieldText(m_beginEdit);
        if (!IsValidAddress(begin)) {
            Warn(u"IDS_INVALID_START_IP");
            return;
        }
        // An unusable end address is no error: the run is simply not limited.
        const BatchPlan plan(*ParseInetAddr(begin), FieldText(m_endEdit));
        std::string gateway = FieldText(m_batchGatewayEdit);
        if (!IsValidAddress(gateway)) {
            Warn(u"IDS_INVALID_DEFAULT_GATEWAY");
            return;
        }
        assignment = BatchAssignment::Addresses(plan, std::move(gateway));
    }
    if (!ConfirmBatchAddressesHeld(*assignment)) {
        return;
    }
    if (ShowMessage(this, {MessageKind::Information, UiText(u"IDS_INFORMATION"),
                           UiText(u"IDS_CONFIRM_BATCH_MODIFY")}) != MessageAnswer::Ok) {
        return;
    }
    const BatchAssignment chosen = *assignment;
    m_batchNotSent.clear();
    // The dialog takes no input while the run goes on.
    m_batch = std::make_unique<PacedSteps>(
        chosen.DevicesAffected(m_devices.size()), kBatchPauseMs,
        [this, chosen](std::size_t index) {
            chosen.ApplyTo(m_devices[index], index);
            SendBatchStep(index);
        },
        this);
    connect(m_batch.get(), &PacedSteps::progress, this, &CDeviceModifyDlg::ShowBatchProgress);
    connect(m_batch.get(), &PacedSteps::finished, this, &CDeviceModifyDlg::FinishBatch);
    m_batch->Start();
}

bool CDeviceModifyDlg::ConfirmSingleAddressHeld(const DeviceInfo& record)
{
    const std::string ip = LocalText(record.IpAddress());
    const std::vector<std::string> holders =
        HoldersOf(m_listed, ip, LocalText(record.MacAddress()));
    // Nobody else is listed with the address, so there is nothing to ask. Otherwise only Yes lets
    // the command go out.
    if (holders.empty()) {
        return true;
    }
    QStringList macs;
    for (const std::string& mac : holders) {
        macs.push_back(MessageText(mac));
    }
    return ShowMessage(this, {MessageKind::Question, UiText(u"IDS_MAKESURE"),
                              UiText(u"IDS_ADDRESS_HELD")
                                  .arg(MessageText(ip), macs.join(QStringLiteral(", ")))}) ==
           MessageAnswer::Yes;
}

bool CDeviceModifyDlg::ConfirmBatchAddressesHeld(const BatchAssignment& assignment)
{
    // Looks at the whole assignment before the run, so the user gets one question for all devices
    // and none between the steps.
    const std::vector<std::string> lines = BatchAddressesHeld(m_listed, m_devices, assignment);
    if (lines.empty()) {
        return true;
    }
    QStringList shown;
    for (const std::string& line : lines) {
        shown.push_back(QString::fromStdString(line));
    }
    return ShowMessage(this, {MessageKind::Question, UiText(u"IDS_MAKESURE"),
                              UiText(u"IDS_BATCH_ADDRESS_HELD").arg(shown.join(u'\n'))}) ==
           MessageAnswer::Yes;
}

void CDeviceModifyDlg::SendBatchStep(std::size_t index)
{
    const DeviceInfo& record = m_devices[index];
    // A device whose command could not go out keeps its assignment; the run
    // goes on and names it at its end.
    const SendOutcome outcome =
        m_services.sendSetNetwork(record.MacAddress(), record.NetworkSettings(), Login());
    if (outcome.Sent()) {
        // Recorded per device, so a run with some refusals still reports exactly the commands that
        // went out.
        m_sentChanges.push_back(SetNetworkChange(record));
    } else {
        m_batchNotSent.push_back(MacText(record) + QStringLiteral(": ") + ReasonText(outcome));
    }
}

void CDeviceModifyDlg::ShowBatchProgress()
{
    // started() already counts the step about to run, because BatchRun advances it before emitting
    // progress: the first of five shows (1/5).
    setWindowTitle(UiText(u"IDS_NETWORK_SETTING") +
                   QStringLiteral(" (%1/%2)").arg(m_batch->started()).arg(m_batch->total()));
}

void CDeviceModifyDlg::FinishBatch()
{
    // The run is still delivering its signal: it goes once that has returned.
    m_batch.release()->deleteLater();
    // With m_batch released, the command buttons are accepted again. Title and fields are brought
    // up to date before the message below, which waits for the user.
    setWindowTitle(UiText(u"IDS_NETWORK_SETTING"));
    ShowDevice();
    if (!m_batchNotSent.isEmpty()) {
        // The exchange empties the list while the message is being built, so nothing is left over
        // once the box is open.
        ShowMessage(
            this,
            {MessageKind::Warning, UiText(u"IDS_WARNING"),
             UiText(u"IDS_BATCH_NOT_SENT").arg(std::exchange(m_batchNotSent, {}).join(u'\n'))});
    }
}

void CDeviceModifyDlg::OnFactoryReset()
{
    if (m_batch || !CheckCredentials()) {
        return;
    }
    SetFactoryFields();
    const DeviceInfo& device = m_devices.at(m_current);
    // Only the MAC is taken from the record. FactoryResetChange supplies the expected addresses
    // itself, so it does not matter that the record still holds the old ones.
    CommandWentOut(m_services.sendFactoryReset(device.MacAddress(), Login()), device,
                   FactoryResetChange(device.MacAddress()));
}

// Uses the same constants as FactoryResetChange, so the form shows the values that the device's
// next answer will be compared with.
void CDeviceModifyDlg::SetFactoryFields()
{
    // Only the controls: the record takes these values when they are stored.
    m_dhcpCheck->setChecked(false);
    m_ipEdit->setText(QString::fromLatin1(kFactoryIp));
    m_maskEdit->setText(QString::fromLatin1(kFactoryMask));
    m_gatewayEdit->setText(QString::fromLatin1(kFactoryGateway));
    m_primaryDnsEdit->setText(QString::fromLatin1(kFactoryPrimaryDns));
    m_secondaryDnsEdit->setText(QString::fromLatin1(kFactorySecondaryDns));
}

void CDeviceModifyDlg::OnReboot()
{
    if (m_batch || !CheckCredentials()) {
        return;
    }
    // A reboot needs only the MAC and the login, so the address fields are neither checked nor
    // stored here.
    const DeviceInfo& device = m_devices.at(m_current);
    CommandWentOut(m_services.sendReboot(device.MacAddress(), Login()), device,
                   RebootChange(device.MacAddress()));
}

} // namespace ostrell
