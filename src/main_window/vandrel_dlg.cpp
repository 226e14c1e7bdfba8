#include "main_window/vandrel_dlg.h"

#include "config_dialog/device_modify_dlg.h"
#include "device_list/device_page_url.h"
#include "device_list/page_caution.h"
#include "device_list/search_counters_text.h"
#include "device_list/status_text.h"
#include "discovery/device_text.h"
#include "discovery/search.h"
#include "gui_common/message_box.h"
#include "gui_common/plain_tool_tip.h"
#include "gui_common/save_file.h"
#include "i18n/about_dlg.h"
#include "i18n/lang_qt.h"
#include "main_window/device_list_pane.h"
#include "main_window/device_table_model.h"
#include "main_window/interface_list.h"
#include "main_window/search_session.h"
#include "main_window/sent_change_follower.h"
#include "platform/neighbour_cache.h"

#include <QAction>
#include <QComboBox>
#include <QDesktopServices>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QIcon>
#include <QInputDialog>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdint>
#include <span>
#include <utility>

namespace ostrell {
namespace {

constexpr int kProgressStep = 3;
const QColor kBackground(79, 75, 76);

// A caption that starts with a Latin letter takes that letter as its
// mnemonic (Alt+letter) without a character of it changing; one that does
// not (the Chinese captions) keeps its text and has none.
QString WithMnemonic(const QString& caption)
{
    const bool latinLead =
        !caption.isEmpty() && caption.front().isLetter() && caption.front().unicode() < 0x80;
    return latinLead && !caption.contains(QLatin1Char('&')) ? QLatin1Char('&') + caption : caption;
}

} // namespace

CVandrelDlg::Services CVandrelDlg::Services::Real(CDeviceModifyDlg::Services dialogServices)
{
    Services services;
    services.search = [](const SearchRequest& request) { return SearchDevices(request); };
    services.flushNeighbourCache = [](const std::string& localAddress) {
        platform::FlushNeighbourCache(localAddress);
    };
    services.interfaceAddresses = [] { return HostInterfaceAddresses(); };
    services.openUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    services.runModifyDialog = [dialogServices = std::move(dialogServices)](
                                   std::vector<DeviceInfo> devices, std::vector<HeldAddress> listed,
                                   QWidget* parent) {
        CDeviceModifyDlg dialog(std::move(devices), dialogServices, parent);
        dialog.SetListedAddresses(std::move(listed));
        dialog.exec();
        return dialog.sentChanges();
    };
    services.runSiteModifyDialog = [](std::vector<DeviceInfo> devices,
                                      CDeviceModifyDlg::Services senders, QWidget* parent) {
        CDeviceModifyDlg dialog(std::move(devices), std::move(senders), parent);
        dialog.exec();
        return dialog.sentChanges();
    };
    services.askSubnets = [](QWidget* parent, const QString& prompt) -> std::optional<QString> {
        bool accepted = false;
        const QString text = QInputDialog::getText(parent, UiText(u"IDS_SEARCH_SUBNET_TITLE"),
                                                   prompt, QLineEdit::Normal, QString(), &accepted);
        return accepted ? std::optional<QString>(text) : std::nullopt;
    };
    services.chooseExportPath = [](QWidget* parent) {
        return AskExportPath(parent, UiText(u"IDS_EXPORT_TITLE"));
    };
    return services;
}

CVandrelDlg::CVandrelDlg(Services services, QWidget* parent)
    : QDialog(parent), m_services(std::move(services))
{
    InitMainWindow();
}

// The search session goes first (its member is declared last): no result
// reaches the window after that, and a running search has ended.
CVandrelDlg::~CVandrelDlg() = default;

const ChangeConfirmation& CVandrelDlg::changes() const
{
    return m_sentChanges->changes();
}

void CVandrelDlg::InitMainWindow()
{
    setObjectName(QStringLiteral("mainWindow"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(false);
    setWindowIcon(QIcon(QStringLiteral(":/ostrell/ostrell.png")));
    m_backgroundBrush = QBrush(kBackground);

    BuildControls();
    m_sentChanges = std::make_unique<SentChangeFollower>(m_model->list());
    m_search = std::make_unique<SearchSession>(m_model->list(), [this](const SearchResult& result) {
        m_lastCounters = result.counters;
        if (result.outcome.Ran()) {
            OnSearchDone(result.devices);
        } else {
            OnSearchNotStarted(result.outcome);
        }
    });
    connect(m_search.get(), &SearchSession::progressTick, this, &CVandrelDlg::OnProgressTick);
    connect(m_search.get(), &SearchSession::keptListed, this, [this](std::size_t listed) {
        // Shown at the next progress tick.
        m_status.keptSoFar = static_cast<std::uint32_t>(listed);
    });
    BuildMenu();
    BuildListTools();
    SetLanguageChecks(LangIndex());

    FillInterfaceList(*m_interfaceList, m_services.interfaceAddresses());
    SelectStoredInterface();
    StartSites();
    OnLanguageChanged();

    ApplyTemplateSize();
    // The focus starts on the first control of the tab order.
    m_searchButton->setFocus();
}

void CVandrelDlg::OnLanguageMenu(int languageIndex)
{
    std::optional<QString> failure;
    if (m_services.storeLanguage) {
        failure = m_services.storeLanguage(languageIndex);
    }
    LangSwitch(languageIndex);
    SetLanguageChecks(languageIndex);
    // In the language just picked.
    WarnIfNotSaved(failure);
}

void CVandrelDlg::WarnIfNotSaved(const std::optional<QString>& failure)
{
    if (!failure || m_settingsWarned) {
        return;
    }
    m_settingsWarned = true;
    ShowMessage(this, {MessageKind::Warning, UiText(u"IDS_WARNING"),
                       UiText(u"IDS_SETTINGS_NOT_SAVED").arg(*failure)});
}

void CVandrelDlg::OnAboutMenu()
{
    CAboutDlg about(this);
    about.exec();
}

void CVandrelDlg::OnLanguageChanged()
{
    m_languageMenu->setTitle(UiText(u"IDS_LANGUAGE"));
    m_aboutAction->setText(UiText(u"IDS_ABOUTBOX"));

    m_searchButton->setText(UiText(u"IDC_BTN_SEARCH"));
    m_modifyButton->setText(WithMnemonic(UiText(u"IDC_BTN_MODIFY")));
    setWindowTitle(UiText(u"IDS_OSTRELL"));

    ShowStatus();

    RelabelInterfaceList(*m_interfaceList);
    m_model->RelabelHeaders();
    m_model->RelabelMarks();
    RelabelListTools();
}

// The template's width cuts "Searching for device..." in English; widen the
// label to the longest text it usually shows in this language so none is cut,
// and further while it shows the longer notice of a search that filled its
// bound.
void CVandrelDlg::FitStatusLabel()
{
    const QFontMetrics metrics(m_statusLabel->font());
    const QString texts[] = {
        UiText(u"IDS_SEARCHING"), UiText(u"IDS_NOT_FOUND_DEVICE"),
        UiText(u"IDS_SEARCHING_FOUND").arg(m_services.searchRecordBound),
        QStringLiteral("%1 %2").arg(m_services.searchRecordBound).arg(UiText(u"IDS_FOUND_DEVICE")),
        m_statusLabel->text()};
    int width = m_statusBaseWidth;
    for (const QString& text : texts) {
        width = std::max(width, metrics.horizontalAdvance(text) + metrics.averageCharWidth());
    }
    m_statusLabel->setFixedWidth(width);
}

void CVandrelDlg::ShowStatus()
{
    // Each change of the text is announced to screen readers: only real ones.
    const QString text =
        showingSites() ? SiteStatusText() : QString::fromStdU16String(StatusText(m_status));
    if (text != m_statusLabel->text()) {
        m_statusLabel->setText(text);
    }
    m_statusLabel->setToolTip(
        PlainToolTip(QString::fromStdString(SearchCountersText(m_lastCounters))));
    FitStatusLabel();
    // The plan dialog searches itself; the engine runs one search at a time.
    if (m_planAction != nullptr) {
        // A plan names MACs, not sites: it runs on this host's segment or on
        // one site, never on "All sites".
        const bool allSites = showingSites() && m_siteChoice->all;
        m_planAction->setEnabled(!searchRunning() && !allSites &&
                                 (!showingSites() || m_services.runSitePlanDialog));
        m_planAction->setToolTip(allSites ? UiText(u"IDS_PLAN_ONE_SITE") : QString());
        m_diagnoseAction->setEnabled(!searchRunning());
        m_subnetAction->setEnabled(!searchRunning());
    }
}

void CVandrelDlg::OnSearchClicked()
{
    if (searchRunning()) {
        // One search at a time: this one starts when the running one ends.
        m_search->AskAgain();
        return;
    }
    if (showingSites()) {
        OnSiteSearch();
        return;
    }
    m_localAddress = SelectedInterfaceAddress(*m_interfaceList);
    if (m_localAddress && m_services.storeInterface) {
        // Before anything changes: the search starts once the box is gone.
        WarnIfNotSaved(m_services.storeInterface(*m_localAddress));
    }
    m_statusBeforeSearch = m_status;
    m_searchButton->setEnabled(false);
    m_progressBar->setValue(0);
    m_status.phase = SearchPhase::Searching;
    m_status.keptSoFar = 0;
    ShowStatus();
    m_deviceList->clearSelection();
    m_services.flushNeighbourCache(m_localAddress.value_or(std::string()));

    SearchFunction search = m_services.search;
    if (!m_nextTargets.empty()) {
        // Routed answers come in wherever the route goes: every interface listens.
        search = [search, targets = std::exchange(m_nextTargets, {})](SearchRequest request) {
            request.where = InterfaceChoice::Every();
            request.targets = targets;
            return search(request);
        };
    }
    if (!m_search->Start(search, m_localAddress, m_services.searchRecordBound,
                         m_successfulSearches > 0)) {
        RestoreListBeforeSearch();
        return;
    }
    m_sentChanges->SearchStarted();
    ShowNotice();
}

void CVandrelDlg::OnProgressTick()
{
    // Past the maximum the bar starts again from the beginning.
    int position = m_progressBar->value() + kProgressStep;
    if (position > kProgressMaximum) {
        position %= kProgressMaximum;
    }
    m_progressBar->setValue(position);
    // The running count goes with the bar's rhythm rather than every list
    // update: a screen reader hears "Searching for device..." first, and
    // then a new count at most ten times a second.
    ShowStatus();
}

void CVandrelDlg::OnSearchDone(std::span<const FoundDevice> found)
{
    // The list first: the status and notice below tell of it.
    m_search->Finish(found);
    m_progressBar->setValue(kProgressMaximum);
    m_searchButton->setEnabled(true);
    const auto count = static_cast<std::uint32_t>(found.size());
    m_status = {SearchPhase::Finished, count, count > 0 && count >= m_services.searchRecordBound};
    if (count > 0) {
        ++m_successfulSearches;
    }
    m_sentChanges->Check(found);
    ShowStatus();
    ShowNotice();
    m_deviceList->viewport()->update();
    emit searchFinished();

    if (m_search->TakeAskedAgain()) {
        QTimer::singleShot(0, this, &CVandrelDlg::OnSearchClicked);
    }
}

void CVandrelDlg::RestoreListBeforeSearch()
{
    m_search->Restore();
    m_progressBar->setValue(0);
    m_searchButton->setEnabled(true);
    m_status = m_statusBeforeSearch;
    ShowStatus();
    m_deviceList->viewport()->update();
}

void CVandrelDlg::OnSearchNotStarted(const SearchOutcome& outcome)
{
    RestoreListBeforeSearch();
    ShowMessage(this,
                {MessageKind::Warning, UiText(u"IDS_WARNING"), SearchNotStartedText(outcome)});
    emit searchFinished();
}

void CVandrelDlg::OnColumnClick(int section)
{
    if (ColumnAt(section) || (section == DeviceTableModel::kSiteColumnIndex && showingSites())) {
        m_listPane->SortByHeaderClick(section);
        ApplyRowColours();
    }
}

void CVandrelDlg::ApplyRowColours()
{
    m_model->RefreshRowColours();
}

void CVandrelDlg::OpenDevicePage(int row)
{
    const DeviceList& list = m_model->list();
    if (row < 0 || row >= list.rowCount() || list.state(row) == RowState::Stale) {
        return;
    }
    if (OpenSitePage(row)) {
        return;
    }
    // The address and port are the device's own words: only a plain IPv4
    // address and a port number make a page address.
    const std::string ip = list.cell(row, Column::IpAddress);
    const std::optional<std::string> url = DevicePageUrl(ip, list.cell(row, Column::WebPort));
    if (!url) {
        return;
    }
    // An address that names this computer, many hosts or another network
    // opens only when the user says so.
    const DeviceListEntry& entry = list.entry(row);
    if (const std::optional<PageCaution> caution =
            DevicePageCaution(ip, entry.arrival, entry.marks)) {
        const MessageRequest question{
            MessageKind::Question, UiText(u"IDS_MAKESURE"),
            UiText(PageCautionTextKey(*caution)).arg(QString::fromStdString(ip))};
        if (ShowMessage(this, question) != MessageAnswer::Yes) {
            return;
        }
    }
    m_services.openUrl(QUrl(QString::fromStdString(*url), QUrl::StrictMode));
}

std::vector<DeviceInfo> CVandrelDlg::SelectedModifiableDevices() const
{
    return m_model->list().ModifiableDevices(m_listPane->SelectedSourceRows());
}

void CVandrelDlg::OnModifyClicked()
{
    // Rows that answered so far are black, but whether the window hears a
    // MAC in two ways is known only when it ends: no command before that.
    if (searchRunning()) {
        return;
    }
    if (showingSites()) {
        OnSiteModify();
        return;
    }
    std::vector<DeviceInfo> devices = SelectedModifiableDevices();
    if (devices.empty()) {
        return;
    }
    if (RefuseMacConflicts()) {
        return;
    }
    FollowSentChanges(
        m_services.runModifyDialog(std::move(devices), m_model->list().HeldAddresses(), this));
}

void CVandrelDlg::FollowSentChanges(const std::vector<SentChange>& sent)
{
    if (!sent.empty()) {
        m_sentChanges->Begin(sent);
        ShowNotice();
        OnSearchClicked();
    }
}

void CVandrelDlg::OnPlanMenu()
{
    if (showingSites()) {
        OnSitePlan();
        return;
    }
    if (!m_services.runPlanDialog || searchRunning()) {
        return;
    }
    FollowSentChanges(m_services.runPlanDialog(SelectedInterfaceAddress(*m_interfaceList), this));
}

void CVandrelDlg::OnSearchSubnetMenu()
{
    if (!m_services.askSubnets || searchRunning()) {
        return;
    }
    const std::optional<QString> text =
        m_services.askSubnets(this, UiText(u"IDS_SEARCH_SUBNET_PROMPT").arg(kMaxTargetAddresses));
    if (!text) {
        return;
    }
    TargetList list = ParseTargetList(text->toStdString());
    if (!list.error.empty()) {
        const QString why =
            list.badWord.empty()
                ? UiText(u"IDS_SEARCH_SUBNET_TOO_MANY").arg(list.addresses).arg(kMaxTargetAddresses)
                : UiText(u"IDS_SEARCH_SUBNET_NOT_CIDR")
                      .arg(QString::fromStdString(IsolatedDeviceText(list.badWord)));
        ShowMessage(this, {MessageKind::Warning, UiText(u"IDS_WARNING"), why});
        return;
    }
    m_nextTargets = std::move(list.ranges);
    OnSearchClicked();
}

void CVandrelDlg::OnDiagnoseMenu()
{
    // The engine runs one search at a time.
    if (m_services.runDiagnoseDialog && !searchRunning()) {
        m_services.runDiagnoseDialog(this);
    }
}

bool CVandrelDlg::RefuseMacConflicts()
{
    // Which of the two answers is the device is unknown, and a command would
    // carry the password to whichever answered first.
    const DeviceList& list = m_model->list();
    QStringList conflicting;
    for (const int row : m_listPane->SelectedSourceRows()) {
        if (list.state(row) != RowState::Stale && list.HasMacConflict(row)) {
            conflicting << QString::fromStdString(list.cell(row, Column::MacAddress));
        }
    }
    if (conflicting.isEmpty()) {
        return false;
    }
    ShowMessage(this, {MessageKind::Warning, UiText(u"IDS_WARNING"),
                       UiText(u"IDS_MAC_CONFLICT_REFUSED").arg(conflicting.join(u'\n'))});
    return true;
}

void CVandrelDlg::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // Enter presses the button that has the focus. On the list and the
        // interface box it closes the window, as the dialog's default OK
        // does; in the filter field it only keeps the filter (a typed filter
        // must never end the program).
        QWidget* focus = focusWidget();
        if (auto* button = qobject_cast<QPushButton*>(focus)) {
            button->click();
        } else if (focus == nullptr || focus == this || focus == m_deviceList ||
                   focus == m_interfaceList) {
            accept();
        }
        return;
    }
    QDialog::keyPressEvent(event);
}

void CVandrelDlg::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_backgroundBrush);
    QDialog::paintEvent(event);
}

} // namespace ostrell
