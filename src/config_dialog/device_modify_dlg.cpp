#include "config_dialog/device_modify_dlg.h"

#include "addressing/address_texts.h"
#include "config_dialog/secret_text.h"
#include "discovery/commands.h"
#include "discovery/default_credentials.h"
#include "discovery/device_text.h"
#include "discovery/readings.h"
#include "gui_common/line_edit_text.h"
#include "gui_common/paced_steps.h"
#include "i18n/lang_qt.h"
#include "platform/secure_wipe.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <stdexcept>

namespace ostrell {
namespace {

// An editable field keeps the device's text exactly: it is sent back as it
// stands (the address rule ignores what follows a blank).
QString ShownText(const std::string& raw8bit)
{
    return QString::fromStdString(LocalText(raw8bit));
}

// A read-only field shows the device's text as the list does.
QString ShownDeviceText(const std::string& utf8)
{
    return QString::fromStdString(IsolatedDeviceText(utf8));
}

QString WithSuffix(std::u16string_view key)
{
    return UiText(key) + QStringLiteral(" : ");
}

// A field's caption, and the field's accessible name without the " : " that
// a screen reader would read out.
void SetCaption(QLabel* caption, std::u16string_view key)
{
    caption->setText(WithSuffix(key));
    // AddRow makes the field its caption's buddy; a caption without one gets its text and nothing
    // more.
    if (QWidget* field = caption->buddy()) {
        field->setAccessibleName(UiText(key));
    }
}

} // namespace

CDeviceModifyDlg::Services CDeviceModifyDlg::Services::Real()
{
    Services services;
    services.sendSetNetwork = SendSetNetwork;
    services.sendFactoryReset = SendFactoryReset;
    services.sendReboot = SendReboot;
    services.defaultPassword = [] { return QString::fromLatin1(kDefaultPassword); };
    return services;
}

CDeviceModifyDlg::CDeviceModifyDlg(std::vector<DeviceInfo> devices, Services services,
                                   QWidget* parent)
    : QDialog(parent), m_services(std::move(services)), m_devices(std::move(devices))
{
    // m_current starts at 0 and is used as an index from the first show on, so an empty list is
    // refused before any control is built.
    if (m_devices.empty()) {
        throw std::invalid_argument("CDeviceModifyDlg needs at least one device");
    }
    setObjectName(QStringLiteral("deviceModifyDialog"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // The control pointers are null until BuildControls has run, so the tab chain and the
    // connections have to follow it.
    BuildControls();
    SetTabOrder();

    connect(m_previousButton, &QPushButton::clicked, this, &CDeviceModifyDlg::OnPrevious);
    connect(m_nextButton, &QPushButton::clicked, this, &CDeviceModifyDlg::OnNext);
    // clicked is emitted for a click but not for setChecked, so ShowDevice can set the box without
    // running the handler.
    connect(m_dhcpCheck, &QCheckBox::clicked, this, &CDeviceModifyDlg::OnDhcpClicked);
    connect(m_batchDhcpCheck, &QCheckBox::clicked, this, &CDeviceModifyDlg::OnBatchDhcpClicked);
    connect(m_applyButton, &QPushButton::clicked, this, &CDeviceModifyDlg::OnApply);
    connect(m_factoryResetButton, &QPushButton::clicked, this, &CDeviceModifyDlg::OnFactoryReset);
    connect(m_rebootButton, &QPushButton::clicked, this, &CDeviceModifyDlg::OnReboot);
    connect(m_exitButton, &QPushButton::clicked, this, &CDeviceModifyDlg::reject);
    // Once the dialog has finished, OnLanguageChanged returns at once until it is shown again.
    connect(this, &QDialog::finished, this, [this] { m_windowExists = false; });
}

CDeviceModifyDlg::~CDeviceModifyDlg()
{
    // The credentials go no further than the commands that carried them.
    platform::SecureWipe(m_userName);
    platform::SecureWipe(m_password);
    // The edit is a child that the base class deletes after this body, so it can still be reached
    // here.
    WipeEditText(m_passwordEdit);
}

void CDeviceModifyDlg::showEvent(QShowEvent* event)
{
    // Runs on the first show only: a dialog hidden and shown again keeps its current device, its
    // edits and the typed login.
    if (!m_initialised) {
        OnInitDialog();
    }
    m_windowExists = true;
    QDialog::showEvent(event);
}

void CDeviceModifyDlg::OnInitDialog()
{
    m_initialised = true;
    // Set ahead of the same assignment in showEvent, because OnLanguageChanged below returns early
    // while this is false and the captions would stay blank.
    m_windowExists = true;
    if (m_devices.size() == 1) {
        // Nothing to page through and no batch to run; the batch frame stays visible.
        m_previousButton->hide();
        m_nextButton->hide();
        m_counterLabel->hide();
        // The DHCP box has to be disabled too: ticking and clearing it would enable the three
        // batch address fields again.
        for (QWidget* batchControl : std::initializer_list<QWidget*>{
                 m_batchModeRadio, m_batchDhcpCheck, m_beginEdit, m_endEdit, m_batchGatewayEdit,
                 m_beginCaption, m_endCaption, m_batchGatewayCaption}) {
            batchControl->setEnabled(false);
        }
    }
    m_userNameEdit->setText(QString::fromLatin1(kDefaultUserName));
    m_passwordEdit->setText(m_services.defaultPassword());
    LimitToLoginField(m_userNameEdit);
    LimitToLoginField(m_passwordEdit);
    m_singleModeRadio->setChecked(true);
    ShowDevice();
    OnLanguageChanged();
    m_dhcpCheck->setFocus();
}

// The five address texts go through ShownText because StoreFields reads them back; ShownDeviceText
// would carry its display form into the record.
void CDeviceModifyDlg::ShowDevice()
{
    const DeviceInfo& record = m_devices.at(m_current);
    // The index counts from 0 and the label from 1, so the last of three devices, index 2, shows
    // 3.
    m_counterLabel->setText(QString::number(m_current + 1));
    m_deviceNameEdit->setText(ShownDeviceText(DeviceNameText(record)));
    m_deviceModelEdit->setText(ShownDeviceText(LocalText(record.DeviceModel())));
    m_serialNumberEdit->setText(ShownDeviceText(LocalText(record.SerialNumber())));
    m_firmwareEdit->setText(QString::fromStdString(FirmwareText(record.FirmwareVersion())));
    m_releaseDateEdit->setText(ShownDeviceText(LocalText(record.ReleaseDate())));
    m_activatedEdit->setText(UiText(record.Activated() ? u"IDS_ACTIVATED" : u"IDS_NOT_ACTIVATED"));
    m_dhcpCheck->setChecked(record.DhcpEnabled());
    // setChecked does not run OnDhcpClicked, so without this call the fields would keep the
    // previous device's state.
    SetSingleFieldsEnabled(!record.DhcpEnabled());
    m_ipEdit->setText(ShownText(record.IpAddress()));
    m_macEdit->setText(ShownDeviceText(LocalText(record.MacAddress())));
    m_maskEdit->setText(ShownText(record.SubnetMask()));
    m_gatewayEdit->setText(ShownText(record.DefaultGateway()));
    m_primaryDnsEdit->setText(ShownText(record.PrimaryDns()));
    m_secondaryDnsEdit->setText(ShownText(record.SecondaryDns()));
}

// Writes the DHCP choice and the five address texts into the dialog's copy of the current record;
// nothing is sent. It must run before m_current changes, or the edits would land in another
// device's record.
void CDeviceModifyDlg::StoreFields()
{
    WriteAddressTexts(m_devices.at(m_current), m_dhcpCheck->isChecked(),
                      {LocalEditText(m_ipEdit), LocalEditText(m_maskEdit),
                       LocalEditText(m_gatewayEdit), LocalEditText(m_primaryDnsEdit),
                       LocalEditText(m_secondaryDnsEdit)});
}

void CDeviceModifyDlg::OnPrevious()
{
    StoreFields();
    // Wraps from the first device to the last: with three devices, 0 becomes 2. Zero is tested
    // first because m_current is unsigned and 0 - 1 would give a huge index.
    m_current = m_current == 0 ? static_cast<std::uint32_t>(m_devices.size() - 1) : m_current - 1;
    ShowDevice();
}

void CDeviceModifyDlg::OnNext()
{
    StoreFields();
    // Wraps the other way: with three devices, 2 + 1 equals the size and gives 0, while 1 gives 2.
    m_current = m_current + 1 == m_devices.size() ? 0 : m_current + 1;
    ShowDevice();
}

void CDeviceModifyDlg::SetSingleFieldsEnabled(bool enabled)
{
    // The MAC field is not in this list, as it stays disabled whatever DHCP says.
    for (QLineEdit* edit :
         {m_ipEdit, m_maskEdit, m_gatewayEdit, m_primaryDnsEdit, m_secondaryDnsEdit}) {
        edit->setEnabled(enabled);
    }
}

void CDeviceModifyDlg::OnDhcpClicked()
{
    SetSingleFieldsEnabled(!m_dhcpCheck->isChecked());
}

void CDeviceModifyDlg::OnBatchDhcpClicked()
{
    const bool enabled = !m_batchDhcpCheck->isChecked();
    // ShowDevice does not touch these fields or their DHCP box, so they keep their contents while
    // the user pages.
    for (QLineEdit* edit : {m_beginEdit, m_endEdit, m_batchGatewayEdit}) {
        edit->setEnabled(enabled);
    }
}

// Serves the first fill and later switches alike. Each text is built whole from its key, so
// repeated calls do not pile up suffixes.
void CDeviceModifyDlg::OnLanguageChanged()
{
    if (!m_windowExists) {
        return;
    }
    setWindowTitle(UiText(u"IDS_NETWORK_SETTING"));
    m_basicInfoLabel->setText(WithSuffix(u"IDS_BASIC_INFO"));
    SetCaption(m_deviceNameCaption, u"IDS_DEVICE_NAME");
    SetCaption(m_deviceModelCaption, u"IDS_DEVICE_MODEL");
    SetCaption(m_serialNumberCaption, u"IDS_SERIAL_NUMBER");
    SetCaption(m_firmwareCaption, u"IDS_FIRMWARE_VERSION");
    SetCaption(m_releaseDateCaption, u"IDS_RELEASE_DATE");
    SetCaption(m_activatedCaption, u"IDS_ACTIVATED_STATE");
    m_singleModeRadio->setText(WithSuffix(u"IDS_NETWORK_SETTING"));
    m_dhcpCheck->setText(WithSuffix(u"IDS_DHCP"));
    SetCaption(m_ipCaption, u"IDS_IP_ADDRESS");
    SetCaption(m_macCaption, u"IDS_MAC_ADDRESS");
    SetCaption(m_maskCaption, u"IDS_SUBNET_MASK");
    SetCaption(m_gatewayCaption, u"IDS_DEFAULT_GATEWAY");
    SetCaption(m_primaryDnsCaption, u"IDS_PRIMARY_DNS");
    SetCaption(m_secondaryDnsCaption, u"IDS_SECONDARY_DNS");
    m_batchModeRadio->setText(WithSuffix(u"IDS_BAT_MODIFY"));
    m_batchDhcpCheck->setText(WithSuffix(u"IDS_DHCP"));
    SetCaption(m_beginCaption, u"IDS_START_IP_ADDRESS");
    SetCaption(m_endCaption, u"IDS_END_IP_ADDRESS");
    SetCaption(m_batchGatewayCaption, u"IDS_DEFAULT_GATEWAY");
    m_credentialsGroup->setTitle(UiText(u"IDC_USER_GROUP"));
    SetCaption(m_userNameCaption, u"IDS_USERNAME");
    SetCaption(m_passwordCaption, u"IDS_PASSWORD");
    m_factoryResetButton->setText(UiText(u"IDC_BTN_DEFAULT"));
    m_rebootButton->setText(UiText(u"IDC_BTN_REBOOT"));
    m_applyButton->setText(UiText(u"IDS_APPLY"));
    m_exitButton->setText(UiText(u"IDS_EXIT"));
    if (m_batch) {
        ShowBatchProgress();
    }
}

void CDeviceModifyDlg::reject()
{
    // Escape and Exit wait for a batch run to end, like every other input.
    if (m_batch) {
        return;
    }
    QDialog::reject();
}

void CDeviceModifyDlg::closeEvent(QCloseEvent* event)
{
    // The close box is refused here as reject refuses Escape and Exit; an ignored close event
    // leaves the window open.
    if (m_batch) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

} // namespace ostrell
