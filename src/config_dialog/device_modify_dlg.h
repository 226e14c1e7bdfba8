// The configuration dialog: shows the devices chosen in the list one at a
// time, edits and applies one device's network settings, assigns a run of
// addresses to all of them, and sends factory reset and reboot. It works on
// its own copies of the records; its caller learns which changes went out
// (sentChanges), searches again and checks that they took. What it sends and the
// password it starts with come through its Services.
#pragma once

#include "addressing/batch_assignment.h"
#include "addressing/held_addresses.h"
#include "addressing/sent_change.h"
#include "discovery/commands.h"
#include "discovery/device_info.h"
#include "i18n/lang.h"

#include <QDialog>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace ostrell {

class PacedSteps;

class CDeviceModifyDlg : public QDialog, public LangTrigger
{
    Q_OBJECT

public:
    // What the dialog asks of the world outside it; tests record instead of
    // sending. Each sender says whether its datagram was handed to the
    // network, and why not.
    struct Services
    {
        std::function<SendOutcome(std::string_view targetMac,
                                  std::span<const std::uint8_t, kNetworkSettingsSize> settings,
                                  const Credentials& credentials)>
            sendSetNetwork;
        std::function<SendOutcome(std::string_view targetMac, const Credentials& credentials)>
            sendFactoryReset;
        std::function<SendOutcome(std::string_view targetMac, const Credentials& credentials)>
            sendReboot;
        // The password field's first text, read when the dialog opens.
        std::function<QString()> defaultPassword;
        // The code page the user name and password go out in; empty: the
        // local one, as every device text. Tests name another.
        std::string loginCodePage;

        // The engine's senders and the shipped default password.
        static Services Real();
    };

    // `devices` must not be empty.
    CDeviceModifyDlg(std::vector<DeviceInfo> devices, Services services, QWidget* parent = nullptr);
    ~CDeviceModifyDlg() override;

    // Whether any command was handed to the network while the dialog was open.
    bool commandSent() const { return !m_sentChanges.empty(); }
    // Every change handed to the network, in sending order.
    const std::vector<SentChange>& sentChanges() const { return m_sentChanges; }
    // Whether a batch run is going on (it takes about a second per device).
    bool batchRunning() const { return m_batch != nullptr; }

    void OnLanguageChanged() override;

    // The dialog's copies of the records, as edited so far.
    const std::vector<DeviceInfo>& devices() const { return m_devices; }

    // The addresses every device of the main window's list holds: Apply and
    // a batch ask before giving a device one of them.
    void SetListedAddresses(std::vector<HeldAddress> listed) { m_listed = std::move(listed); }

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The table of the captioned fields (device_modify_layout.cpp) names them.
    friend struct DeviceModifyControls;

    void BuildControls();
    void SetTabOrder();
    void OnInitDialog();

    void ShowDevice();
    void StoreFields();
    void OnPrevious();
    void OnNext();
    void OnDhcpClicked();
    void OnBatchDhcpClicked();
    void SetSingleFieldsEnabled(bool enabled);

    bool CheckCredentials();
    void OnApply();
    void ApplySingle();
    void ApplyBatch();
    void SendBatchStep(std::size_t index);
    void FinishBatch();

    void OnFactoryReset();
    void SetFactoryFields();
    void OnReboot();

    void Warn(std::u16string_view key);
    // True when the command went out (and `change` is kept); otherwise a
    // warning naming the device and the system's reason.
    bool CommandWentOut(const SendOutcome& outcome, const DeviceInfo& device, SentChange change);
    // The checked user name and password, as the senders take them.
    Credentials Login() const { return {m_userName.data(), m_password.data()}; }
    void ShowBatchProgress();

    // Asks whether to go on when a change gives a device an address that
    // another listed device holds; true to go on (also when none does).
    bool ConfirmSingleAddressHeld(const DeviceInfo& record);
    bool ConfirmBatchAddressesHeld(const BatchAssignment& assignment);

    Services m_services;
    std::vector<DeviceInfo> m_devices;
    std::vector<HeldAddress> m_listed;
    std::uint32_t m_current = 0;
    std::vector<SentChange> m_sentChanges;
    std::array<char, 16> m_userName{};
    std::array<char, 16> m_password{};
    bool m_windowExists = false;
    bool m_initialised = false;
    std::unique_ptr<PacedSteps> m_batch;
    // "MAC: reason" of every device of the current run whose command could
    // not go out; named when the run ends.
    QStringList m_batchNotSent;

    // Identity panel
    QGroupBox* m_identityFrame = nullptr;
    QLabel* m_basicInfoLabel = nullptr;
    QLabel* m_deviceNameCaption = nullptr;
    QLineEdit* m_deviceNameEdit = nullptr;
    QLabel* m_deviceModelCaption = nullptr;
    QLineEdit* m_deviceModelEdit = nullptr;
    QLabel* m_serialNumberCaption = nullptr;
    QLineEdit* m_serialNumberEdit = nullptr;
    QLabel* m_firmwareCaption = nullptr;
    QLineEdit* m_firmwareEdit = nullptr;
    QLabel* m_releaseDateCaption = nullptr;
    QLineEdit* m_releaseDateEdit = nullptr;
    QLabel* m_activatedCaption = nullptr;
    QLineEdit* m_activatedEdit = nullptr;

    // Single-device area
    QRadioButton* m_singleModeRadio = nullptr;
    QCheckBox* m_dhcpCheck = nullptr;
    QLabel* m_ipCaption = nullptr;
    QLineEdit* m_ipEdit = nullptr;
    QLabel* m_macCaption = nullptr;
    QLineEdit* m_macEdit = nullptr;
    QLabel* m_maskCaption = nullptr;
    QLineEdit* m_maskEdit = nullptr;
    QLabel* m_gatewayCaption = nullptr;
    QLineEdit* m_gatewayEdit = nullptr;
    QLabel* m_primaryDnsCaption = nullptr;
    QLineEdit* m_primaryDnsEdit = nullptr;
    QLabel* m_secondaryDnsCaption = nullptr;
    QLineEdit* m_secondaryDnsEdit = nullptr;

    // Batch area
    QRadioButton* m_batchModeRadio = nullptr;
    QCheckBox* m_batchDhcpCheck = nullptr;
    QLabel* m_beginCaption = nullptr;
    QLineEdit* m_beginEdit = nullptr;
    QLabel* m_endCaption = nullptr;
    QLineEdit* m_endEdit = nullptr;
    QLabel* m_batchGatewayCaption = nullptr;
    QLineEdit* m_batchGatewayEdit = nullptr;
    QButtonGroup* m_modeGroup = nullptr;

    // Credentials
    QGroupBox* m_credentialsGroup = nullptr;
    QLabel* m_userNameCaption = nullptr;
    QLineEdit* m_userNameEdit = nullptr;
    QLabel* m_passwordCaption = nullptr;
    QLineEdit* m_passwordEdit = nullptr;

    // Command row
    QPushButton* m_factoryResetButton = nullptr;
    QPushButton* m_rebootButton = nullptr;
    QPushButton* m_previousButton = nullptr;
    QLabel* m_counterLabel = nullptr;
    QPushButton* m_nextButton = nullptr;
    QPushButton* m_applyButton = nullptr;
    QPushButton* m_exitButton = nullptr;
};

} // namespace ostrell
