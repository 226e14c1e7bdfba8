// The main window: progress bar, status label, interface choice, Search and
// Modify above the device list; the language menu and the About box; the
// list actions. Its search runs in a SearchSession and the changes its
// dialogs send are followed by a SentChangeFollower; the window shows both.
#pragma once

#include "addressing/sent_change.h"
#include "config_dialog/device_modify_dlg.h"
#include "device_list/change_confirmation.h"
#include "device_list/status_text.h"
#include "discovery/device_info.h"
#include "discovery/search.h"
#include "gui_common/search_worker.h"
#include "i18n/lang.h"
#include "main_window/interface_list.h"
#include "main_window/site_source.h"

#include <QBrush>
#include <QDialog>
#include <QUrl>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QProgressBar;
class QPushButton;
class QTableView;

namespace ostrell {

class DeviceListHeader;
class DeviceListPane;
class DeviceTableModel;
class SearchSession;
class SentChangeFollower;

class CVandrelDlg : public QDialog, public LangTrigger
{
    Q_OBJECT

public:
    // What the window asks of the world outside it; tests replace parts.
    struct Services
    {
        SearchFunction search;
        // With the address about to be searched on (empty: the host's first).
        std::function<void(const std::string& localAddress)> flushNeighbourCache;
        std::function<std::vector<std::string>()> interfaceAddresses;
        std::function<void(const QUrl&)> openUrl;
        // Runs the configuration dialog modally for the devices, with the
        // addresses every listed device holds; the changes it sent, in
        // sending order.
        std::function<std::vector<SentChange>(std::vector<DeviceInfo>, std::vector<HeldAddress>,
                                              QWidget*)>
            runModifyDialog;
        // Keeps the language the user picked for the next start; may be empty.
        // The two stores return nullopt when the value was kept, else where
        // it was going and why not, which the window shows once.
        std::function<std::optional<QString>(int languageIndex)> storeLanguage;
        // The address of the interface last searched on (empty: none kept),
        // and keeping it when the user searches; either may be empty.
        std::function<std::string()> storedInterface;
        std::function<std::optional<QString>(const std::string& address)> storeInterface;
        // Where the list is exported to; empty when the user cancels.
        std::function<QString(QWidget*)> chooseExportPath;
        // Runs the plan dialog modally, searching on the address given
        // (nothing: the host's first); the changes it sent, in sending order.
        std::function<std::vector<SentChange>(const std::optional<std::string>& localAddress,
                                              QWidget*)>
            runPlanDialog;
        // Runs the diagnose dialog modally; may be empty (no List entry then).
        std::function<void(QWidget*)> runDiagnoseDialog;
        // Asks which subnets a directed search should ask (CIDR text, `prompt`
        // above the field); nothing when the user cancels.
        std::function<std::optional<QString>(QWidget*, const QString& prompt)> askSubnets;
        // The sites: a new source for the broker the settings name, or
        // nothing when none is configured (then the window is as without
        // sites). May be empty (a build without sites).
        std::function<std::unique_ptr<SiteSource>()> makeSiteSource;
        // Runs the sites dialog modally; true when the user changed the
        // settings. Empty: no List entry.
        std::function<bool(QWidget*)> runSitesDialog;
        // Runs the configuration dialog with the senders given (a site's).
        std::function<std::vector<SentChange>(std::vector<DeviceInfo>, CDeviceModifyDlg::Services,
                                              QWidget*)>
            runSiteModifyDialog;
        // Runs the plan dialog modally with the search and the set-network
        // sender given (one site's); the changes it sent, in sending order.
        std::function<std::vector<SentChange>(SearchFunction search,
                                              CDeviceModifyDlg::Services senders, QWidget*)>
            runSitePlanDialog;
        // The most records one search keeps; smaller only in tests.
        std::uint32_t searchRecordBound = kSearchRecordBound;

        // The engine, the platform and the desktop; the configuration dialog
        // runs with `dialogServices`. Nothing stores the language.
        static Services
        Real(CDeviceModifyDlg::Services dialogServices = CDeviceModifyDlg::Services::Real());
    };

    explicit CVandrelDlg(Services services, QWidget* parent = nullptr);
    ~CVandrelDlg() override;

    void OnLanguageChanged() override;

    // Handlers of the window's events.
    void OnSearchClicked();
    // The devices a search that ran kept, in arrival order (none when no
    // device answered).
    void OnSearchDone(std::span<const FoundDevice> found);
    // A search that never started (port taken, socket refused, ...): a
    // warning with the reason, and the list as it was before Search.
    void OnSearchNotStarted(const SearchOutcome& outcome);
    void OnProgressTick();
    void OnModifyClicked();
    void OnColumnClick(int section);
    void OpenDevicePage(int row);
    void OnLanguageMenu(int languageIndex);
    void OnAboutMenu();
    // The List menu: the shown rows to a file, and the filter field.
    void OnExportMenu();
    // The List menu's plan dialog; its changes are followed like Modify's.
    void OnPlanMenu();
    void OnDiagnoseMenu();
    void OnSearchSubnetMenu();
    void ShowFilter();
    void HideFilter();
    // The sites: the List menu's dialog, the interface box's site entries,
    // and a new picture from the source.
    void OnSitesMenu();
    void OnInterfaceChosen();
    void OnSitePicture();
    // Whether the rows shown are sites' (a site entry is chosen).
    bool showingSites() const { return m_siteChoice.has_value(); }
    SiteSource* siteSource() const { return m_sites.get(); }

    // The devices Modify hands to the configuration dialog: selected rows in
    // list order, Stale rows left out.
    std::vector<DeviceInfo> SelectedModifiableDevices() const;
    // The records of the rows the filter shows, top first.
    std::vector<DeviceInfo> ShownDevices() const;
    // Whether the changes sent from the configuration dialog took.
    const ChangeConfirmation& changes() const;

    bool searchRunning() const { return m_status.phase == SearchPhase::Searching; }
    std::uint32_t successfulSearches() const { return m_successfulSearches; }
    std::uint32_t foundCount() const { return m_status.found; }
    // Whether the last search kept as many records as it could take, so that
    // devices may be missing from the list.
    bool searchFilledBound() const { return m_status.filledBound; }
    const DeviceTableModel& model() const { return *m_model; }

signals:
    // After OnSearchDone has handled a result.
    void searchFinished();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    static constexpr int kProgressMaximum = 100;

    // The sites' side of the window (vandrel_dlg_sites.cpp).
    void StartSites();
    // A new source for the broker the settings name (none without one).
    void OpenSiteSource();
    void ShowSiteRows();
    QString SiteStatusText() const;
    void OnSiteSearch();
    void OnSiteModify();
    // List → Apply plan… with one site chosen: its picture for the plan's
    // search, its agent for the commands.
    void OnSitePlan();
    // The senders, each waiting for its answer off the window's thread; a
    // command to a device (its site from `siteOfMac`) takes its row's
    // earlier answer away.
    CDeviceModifyDlg::Services AwaitedOffThread(CDeviceModifyDlg::Services senders,
                                                std::map<std::string, std::string> siteOfMac);
    // An agent's answer: on the notice line and its device's row.
    void OnSiteAnswer(const SiteAnswer& answer);
    // The answer marks as they stand now on the rows of one device (every
    // row when `mac` is empty).
    void MarkSiteAnswers(std::string_view site = {}, std::string_view mac = {});
    // The latest answers for the notice line, newest last.
    QString SiteNoticeText() const;
    // Double-click on a site's row: true when it was one (and was handled).
    bool OpenSitePage(int row);

    // Building the window, once; the controls and the menu are made in
    // vandrel_dlg_layout.cpp.
    void InitMainWindow();
    void BuildControls();
    void BuildMenu();
    void ApplyTemplateSize();

    // Helpers of the handlers.
    void SetLanguageChecks(int languageIndex);
    void ShowStatus();
    void FitStatusLabel();
    // The List menu, the filter field above the list and the notice line below it.
    void BuildListTools();
    void RelabelListTools();
    void SelectStoredInterface();
    void ShowNotice();
    // The notice and the marks of the devices whose change is not confirmed.
    void ShowChanges();
    // Sent changes from a dialog: followed on the notice line and searched for.
    void FollowSentChanges(const std::vector<SentChange>& sent);
    // A search that did not start: the list, status and controls as they were
    // before Search.
    void RestoreListBeforeSearch();
    void ApplyRowColours();
    // A warning naming the selected devices whose MAC the latest search heard
    // in two ways; true when there are any (Modify then opens nothing).
    bool RefuseMacConflicts();
    // A warning box the first time a setting could not be kept; later
    // failures say nothing more.
    void WarnIfNotSaved(const std::optional<QString>& failure);

    Services m_services;

    QLabel* m_statusLabel = nullptr;
    int m_statusBaseWidth = 0;
    QProgressBar* m_progressBar = nullptr;
    // The table and its parts live in the list pane.
    DeviceListPane* m_listPane = nullptr;
    QTableView* m_deviceList = nullptr;
    QComboBox* m_interfaceList = nullptr;
    QPushButton* m_searchButton = nullptr;
    QPushButton* m_modifyButton = nullptr;
    DeviceListHeader* m_header = nullptr;
    DeviceTableModel* m_model = nullptr;
    std::uint32_t m_successfulSearches = 0;
    QBrush m_backgroundBrush;
    std::optional<std::string> m_localAddress;
    QMenuBar* m_menuBar = nullptr;
    QMenu* m_languageMenu = nullptr;
    QAction* m_chineseAction = nullptr;
    QAction* m_englishAction = nullptr;
    QAction* m_aboutAction = nullptr;
    QMenu* m_listMenu = nullptr;
    QAction* m_exportAction = nullptr;
    QAction* m_filterAction = nullptr;
    QAction* m_planAction = nullptr;
    QAction* m_diagnoseAction = nullptr;
    QAction* m_subnetAction = nullptr;
    // The ranges the next search asks by unicast (List -> "Search a subnet...").
    std::vector<TargetRange> m_nextTargets;
    bool m_settingsWarned = false;

    // The status as it was when Search was pressed, until the search has
    // started.
    SearchStatus m_statusBeforeSearch;
    SearchStatus m_status;
    // The last search's counters, told by the status label's tooltip.
    SearchCounters m_lastCounters;
    // Both over the list, made with it.
    std::unique_ptr<SentChangeFollower> m_sentChanges;
    // The sites, while a broker is configured; the local rows and status
    // wait while a site entry is chosen.
    std::unique_ptr<SiteSource> m_sites;
    std::optional<SiteChoice> m_siteChoice;
    DeviceList::Snapshot m_localRows;
    SearchStatus m_localStatus;
    bool m_siteLookBefore = false;
    // The rest of a large picture's sites is queued for the next turn.
    bool m_siteRowsLater = false;
    QAction* m_sitesAction = nullptr;
    // The latest answers on the notice line, newest last.
    std::deque<SiteAnswer> m_siteNotice;
    // Each site device's standing answer, kept while local rows are shown.
    SiteAnswerMarks m_siteAnswers;

    // Declared last: it goes first, so its thread never outlives what it uses.
    std::unique_ptr<SearchSession> m_search;
};

} // namespace ostrell
