// The plan dialog (List → "Apply plan…"): choose a plan file, see what it
// would change on every device (a search first), and apply it: set-network
// to the ready rows one after another with the batch's spacing, a progress
// bar and Cancel, then searches until the window's change confirmation sees
// every change or the verification time is over. Each row ends confirmed,
// not confirmed, refused, skipped or unchanged (or not found), and the rows
// can be saved as a report. Its caller learns which changes went out
// (sentChanges) and follows them on the main list.
#pragma once

#include "addressing/batch_assignment.h"
#include "addressing/sent_change.h"
#include "discovery/commands.h"
#include "discovery/search.h"
#include "gui_common/search_worker.h"
#include "i18n/lang.h"
#include "site_plan/plan_check.h"
#include "site_plan/plan_reader.h"
#include "site_plan/plan_run.h"

#include <QDialog>
#include <QElapsedTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableView;

namespace ostrell {

class PacedSteps;
class PlanTableModel;
class SearchHandOver;

class SitePlanDlg : public QDialog, public LangTrigger
{
    Q_OBJECT

public:
    inline static constexpr std::uint32_t kVerifyTimeoutMs = 30000;

    struct Services
    {
        // The engine's search, as the main window runs it.
        SearchFunction search;
        std::uint32_t searchRecordBound = kSearchRecordBound;
        // The configuration dialog's sender of set-network and its password.
        using SetNetworkSender =
            std::function<SendOutcome(std::string_view targetMac,
                                      std::span<const std::uint8_t, kNetworkSettingsSize> settings,
                                      const Credentials& credentials)>;
        SetNetworkSender sendSetNetwork;
        std::function<QString()> defaultPassword;
        // The plan to open and where a report goes; empty when the user cancels.
        std::function<QString(QWidget*)> choosePlanPath;
        std::function<QString(QWidget*)> chooseReportPath;
        // The pause after each command and how long to search for the changes.
        std::uint32_t gapMs = kBatchPauseMs;
        std::uint32_t verifyTimeoutMs = kVerifyTimeoutMs;

        // The file dialogs; the search given, the engine's sender and the
        // shipped default password unless others are.
        static Services Real(SearchFunction search,
                             SetNetworkSender sendSetNetwork = SendSetNetwork,
                             std::function<QString()> defaultPassword = {});
    };

    // Searches on `localAddress` (nothing: the host's first address).
    SitePlanDlg(Services services, std::optional<std::string> localAddress,
                QWidget* parent = nullptr);
    ~SitePlanDlg() override;

    void OnLanguageChanged() override;

    // Reads the plan and starts the search that checks it.
    void OpenPlan(const QString& path);

    // Every change handed to the network, in sending order.
    std::vector<SentChange> sentChanges() const;
    bool running() const { return m_phase == Phase::Sending || m_phase == Phase::Verifying; }
    bool searching() const { return m_phase == Phase::Checking || m_phase == Phase::Verifying; }
    const PlanTableModel& model() const { return *m_model; }

public slots:
    // While a run goes on: Cancel instead; the dialog stays.
    void reject() override;

signals:
    // After a check's search, and when a run has ended.
    void checked();
    void runFinished();

private:
    enum class Phase
    {
        NoPlan,
        Checking,  // the plan's search
        Checked,   // the preview stands
        Sending,   // one command per gap
        Verifying, // searches until confirmed or timed out
        Done,
    };

    void BuildControls();
    void OnOpenClicked();
    void OnSearchAgain();
    // Starts the search of `phase` (Checking or Verifying); false, with a
    // warning and the phase as it was, when it cannot start.
    bool BeginSearch(Phase phase);
    void OnSearchResult(const SearchResult& result);
    void ShowCheck(std::vector<ListedDevice> devices);
    bool CheckCredentials();
    void OnApply();
    void SendRow(std::size_t index);
    void OnSendsFinished();
    void StartVerification();
    void Finish();
    void OnCancel();
    void OnSaveReport();
    void UpdateControls();
    void ShowPhase();

    Services m_services;
    std::optional<std::string> m_localAddress;
    std::shared_ptr<SearchHandOver> m_handOver;
    Phase m_phase = Phase::NoPlan;
    std::optional<Plan> m_plan;
    std::vector<ListedDevice> m_devices;
    std::optional<PlanCheck> m_check;
    std::unique_ptr<PlanRun> m_run;
    // The sends of a run, one per ready row with the batch's spacing.
    std::unique_ptr<PacedSteps> m_sends;
    bool m_cancelled = false;
    std::string m_userName;
    std::string m_password;
    QElapsedTimer m_verifyClock;

    QPushButton* m_openButton = nullptr;
    QLabel* m_fileLabel = nullptr;
    QLabel* m_noticeLabel = nullptr;
    QPushButton* m_searchAgainButton = nullptr;
    QTableView* m_table = nullptr;
    PlanTableModel* m_model = nullptr;
    QLabel* m_countsLabel = nullptr;
    QCheckBox* m_skipBlockedCheck = nullptr;
    QGroupBox* m_credentialsGroup = nullptr;
    QLabel* m_userNameCaption = nullptr;
    QLineEdit* m_userNameEdit = nullptr;
    QLabel* m_passwordCaption = nullptr;
    QLineEdit* m_passwordEdit = nullptr;
    QProgressBar* m_progressBar = nullptr;
    QLabel* m_phaseLabel = nullptr;
    QPushButton* m_applyButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QPushButton* m_saveReportButton = nullptr;
    QPushButton* m_closeButton = nullptr;
    // Declared last: it goes first, so its thread never outlives what it uses.
    SearchRunner m_searchRunner;
};

} // namespace ostrell
