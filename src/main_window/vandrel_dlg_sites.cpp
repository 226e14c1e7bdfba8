// The main window's sites: the List menu's Sites... dialog, "Site: NAME" and
// "All sites" in the interface box while a broker is configured, the sites'
// rows as the console's picture changes, a look (Search, F5) asked of the
// agents, the configuration dialog's commands through each device's agent,
// and a device page opened only where this host has a route to it. With a
// local entry chosen the window is as it is without sites.
#include "device_list/device_list_columns.h"
#include "gui_common/message_box.h"
#include "gui_common/off_thread_wait.h"
#include "i18n/lang_qt.h"
#include "main_window/device_list_pane.h"
#include "main_window/device_table_model.h"
#include "main_window/interface_list.h"
#include "main_window/vandrel_dlg.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QSignalBlocker>
#include <QStringList>
#include <QTableView>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <stop_token>

namespace ostrell {
namespace {

// The site answers the notice line keeps, newest last.
constexpr std::size_t kNoticeAnswers = 3;

bool Chosen(const SiteChoice& choice, const std::string& site)
{
    return choice.all || choice.site == site;
}

// How long a plan's look at a site's picture waits for a newer picture than
// the one its previous look read. The picture is current when the plan is
// checked, so the first look reads it at once; but a change the agent said
// "sent" or even "confirmed" shows only once the agent's next watch search
// has published the device (its confirmation searches publish nothing), so
// a look after sending waits for that rather than read the same picture
// again, and comes back after this long so that the dialog can stop.
constexpr auto kSitePlanLookPause = std::chrono::seconds(1);
constexpr auto kSitePlanLookPoll = std::chrono::milliseconds(50);

// A plan's search at one site: the devices its picture shows now, as a
// search would have found them. The picture is read off the window's
// thread, which the source allows.
SearchFunction SitePictureSearch(const SiteSource& sites, std::string site)
{
    // The plan's searches run one after another, each started once the
    // window has the one before's result.
    auto lastRead = std::make_shared<std::shared_ptr<const SitesPicture>>();
    return [&sites, site = std::move(site), lastRead](const SearchRequest& request) {
        std::shared_ptr<const SitesPicture> picture = sites.Picture();
        const auto until = std::chrono::steady_clock::now() + kSitePlanLookPause;
        std::mutex mutex;
        std::unique_lock lock(mutex);
        std::condition_variable_any wake;
        while (*lastRead && picture == *lastRead && !request.stop.stop_requested() &&
               std::chrono::steady_clock::now() < until) {
            wake.wait_for(lock, request.stop, kSitePlanLookPoll, [] { return false; });
            picture = sites.Picture();
        }
        *lastRead = picture;
        SearchResult result;
        for (const SiteListDevice& device : picture->devices) {
            if (device.site == site && device.present &&
                result.devices.size() < request.recordBound) {
                result.devices.push_back({device.device, {}, false});
            }
        }
        result.outcome.status = result.devices.empty() ? SearchEnd::NoDevice : SearchEnd::Found;
        return result;
    };
}

// The chosen sites' devices as one run of the picture's, each site's part
// of it with its revision.
struct SiteRuns
{
    std::size_t first = 0;
    std::size_t count = 0;
    std::vector<SiteListPart> parts;
};

// Nothing when the sites' runs do not cover the picture's devices in order,
// as from a source that does not say them.
std::optional<SiteRuns> ChosenRuns(const SitesPicture& picture, const SiteChoice& choice)
{
    std::size_t next = 0;
    SiteRuns runs;
    for (const SiteStatus& site : picture.sites) {
        if (site.firstDevice != next) {
            return std::nullopt;
        }
        next += site.deviceCount;
        if (!Chosen(choice, site.name)) {
            continue;
        }
        if (runs.parts.empty()) {
            runs.first = site.firstDevice;
        }
        runs.parts.push_back(
            {site.name, site.revision, site.firstDevice - runs.first, site.deviceCount});
        runs.count = next - runs.first;
    }
    if (next != picture.devices.size()) {
        return std::nullopt;
    }
    return runs;
}

// The most rows of sites one turn of the window's thread adds (about 20 ms
// of it): a picture that would add more, such as the first of a hundred
// thousand devices, goes in over several turns.
constexpr std::size_t kSiteRowsPerTurn = 8'000;
// Between two such turns: a timer's, not a posted call's, so that the
// window's own timers, input and paint come in between.
constexpr std::chrono::milliseconds kSiteTurnPause{1};

// Cuts `runs` to the sites, in the picture's order and each whole, that a
// list of `listed` rows can take in one turn: those it holds already and
// then as many as keep it within kSiteRowsPerTurn more (at least one). True
// when sites are left for later turns.
bool CutToOneTurn(SiteRuns& runs, std::size_t listed)
{
    std::size_t taken = 0;
    for (; taken < runs.parts.size(); ++taken) {
        const SiteListPart& part = runs.parts[taken];
        if (taken > 0 && part.first + part.count > listed + kSiteRowsPerTurn) {
            break;
        }
    }
    if (taken == runs.parts.size()) {
        return false;
    }
    runs.count = runs.parts[taken - 1].first + runs.parts[taken - 1].count;
    runs.parts.resize(taken);
    return true;
}

} // namespace

void CVandrelDlg::StartSites()
{
    if (m_services.runSitesDialog) {
        m_sitesAction = m_listMenu->addAction(QString());
        m_sitesAction->setObjectName(QStringLiteral("sitesAction"));
        connect(m_sitesAction, &QAction::triggered, this, &CVandrelDlg::OnSitesMenu);
    }
    connect(m_interfaceList, &QComboBox::currentIndexChanged, this,
            &CVandrelDlg::OnInterfaceChosen);
    OpenSiteSource();
}

void CVandrelDlg::OpenSiteSource()
{
    // Another broker's devices: what the last one's agents said is no more.
    m_siteNotice.clear();
    m_siteAnswers = {};
    m_sites = m_services.makeSiteSource ? m_services.makeSiteSource() : nullptr;
    if (!m_sites) {
        return;
    }
    connect(m_sites.get(), &SiteSource::pictureChanged, this, &CVandrelDlg::OnSitePicture);
    connect(m_sites.get(), &SiteSource::commandAnswered, this, &CVandrelDlg::OnSiteAnswer);
    // "All sites" at once: the sites come as the broker tells of them.
    SetSiteEntries(*m_interfaceList, {}, true);
    m_sites->Start();
}

void CVandrelDlg::OnSitesMenu()
{
    if (!m_services.runSitesDialog || !m_services.runSitesDialog(this)) {
        return;
    }
    // Another broker (or none): back to the local rows, and a new source.
    const QSignalBlocker quiet(m_interfaceList);
    SetSiteEntries(*m_interfaceList, {}, false);
    if (m_interfaceList->currentIndex() < 0 && m_interfaceList->count() > 0) {
        m_interfaceList->setCurrentIndex(0);
    }
    OnInterfaceChosen();
    m_sites.reset();
    OpenSiteSource();
    ShowStatus();
}

void CVandrelDlg::OnInterfaceChosen()
{
    const std::optional<SiteChoice> choice = SelectedSite(*m_interfaceList);
    if (choice == m_siteChoice) {
        return;
    }
    if (searchRunning()) {
        // A running search's rows go into the local list: the choice waits.
        const QSignalBlocker quiet(m_interfaceList);
        if (m_siteChoice) {
            SelectSite(*m_interfaceList, *m_siteChoice);
        } else if (m_localAddress) {
            SelectInterfaceAddress(*m_interfaceList, *m_localAddress);
        }
        return;
    }
    DeviceList& list = m_model->list();
    m_deviceList->clearSelection();
    if (!m_siteChoice) {
        m_localRows = list.Rows();
        m_localStatus = m_status;
    }
    if (choice) {
        list.RestoreRows({});
        m_siteLookBefore = false;
    } else {
        list.RestoreRows(std::exchange(m_localRows, {}));
        m_status = m_localStatus;
    }
    m_siteChoice = choice;
    m_model->SetSiteColumn(choice.has_value());
    m_listPane->ResizeSiteColumn();
    if (choice) {
        ShowSiteRows();
    }
    ShowStatus();
    ShowNotice();
}

void CVandrelDlg::OnSitePicture()
{
    if (!m_sites) {
        return;
    }
    std::vector<std::string> names;
    for (const SiteStatus& site : m_sites->Picture()->sites) {
        names.push_back(site.name);
    }
    SetSiteEntries(*m_interfaceList, names, true);
    if (showingSites()) {
        ShowSiteRows();
    }
    ShowStatus();
}

void CVandrelDlg::ShowSiteRows()
{
    if (!m_sites || !m_siteChoice) {
        return;
    }
    const std::shared_ptr<const SitesPicture> picture = m_sites->Picture();
    const std::span<const SiteListDevice> all = picture->devices;
    // Where the sites say their runs, the chosen ones are shown as they are
    // in the picture, each run with its revision: no copy of a hundred
    // thousand records each picture, and the rows of an unchanged site
    // are left unread. Else one site's devices are copied once, into room
    // made for them.
    std::optional<SiteRuns> runs = ChosenRuns(*picture, *m_siteChoice);
    std::vector<SiteListDevice> oneSite;
    std::span<const SiteListDevice> shown = all;
    std::span<const SiteListPart> parts;
    bool later = false;
    if (runs) {
        later = CutToOneTurn(*runs, static_cast<std::size_t>(m_model->list().rowCount()));
        shown = all.subspan(runs->first, runs->count);
        parts = runs->parts;
    } else if (!m_siteChoice->all) {
        oneSite.reserve(
            static_cast<std::size_t>(std::ranges::count_if(all, [&](const SiteListDevice& device) {
                return Chosen(*m_siteChoice, device.site);
            })));
        for (const SiteListDevice& device : all) {
            if (Chosen(*m_siteChoice, device.site)) {
                oneSite.push_back(device);
            }
        }
        shown = oneSite;
    }
    m_model->list().ApplySiteDevices(shown, parts, m_siteLookBefore, m_siteAnswers);
    if (later) {
        // The rest in the next turns, the window painting and taking input
        // between them; a newer picture meanwhile is taken as it is then.
        if (!m_siteRowsLater) {
            m_siteRowsLater = true;
            QTimer::singleShot(kSiteTurnPause, this, [this] {
                m_siteRowsLater = false;
                ShowSiteRows();
            });
        }
        return;
    }
    // Devices that join after the first whole picture are new, as after a
    // search.
    m_siteLookBefore = m_siteLookBefore || !shown.empty();
}

QString CVandrelDlg::SiteStatusText() const
{
    const std::shared_ptr<const SitesPicture> picture =
        m_sites ? m_sites->Picture() : std::make_shared<const SitesPicture>();
    if (!picture->lost.empty()) {
        return UiText(u"IDS_SITES_LOST").arg(QString::fromStdString(picture->lost));
    }
    if (!picture->connected) {
        return UiText(u"IDS_SITES_CONNECTING_STATUS");
    }
    int sites = 0;
    int offline = 0;
    for (const SiteStatus& site : picture->sites) {
        if (Chosen(*m_siteChoice, site.name)) {
            ++sites;
            offline += site.online ? 0 : 1;
        }
    }
    int devices = 0;
    for (const SiteListDevice& device : picture->devices) {
        devices += Chosen(*m_siteChoice, device.site) && device.present ? 1 : 0;
    }
    return UiText(u"IDS_SITES_STATUS").arg(sites).arg(offline).arg(devices);
}

void CVandrelDlg::OnSiteSearch()
{
    if (!m_sites || !m_siteChoice) {
        return;
    }
    // A look: what joined since the last one is no longer new, and the
    // agents' last words on the looked-at devices have had their day; a
    // change still waiting for its confirmation keeps saying so.
    m_model->list().BeginSiteLook();
    m_siteAnswers.ForgetFinal(
        [this](std::string_view site) { return Chosen(*m_siteChoice, std::string(site)); });
    MarkSiteAnswers();
    m_sites->RequestSearch(m_siteChoice->all ? std::string() : m_siteChoice->site);
}

void CVandrelDlg::OnSiteModify()
{
    if (!m_sites || !m_services.runSiteModifyDialog) {
        return;
    }
    const DeviceList& list = m_model->list();
    std::map<std::string, std::string> siteOfMac;
    std::set<std::string> offline;
    std::vector<int> rows;
    for (const int row : m_listPane->SelectedSourceRows()) {
        const DeviceListEntry& entry = list.entry(row);
        if (entry.state == RowState::Stale) {
            continue;
        }
        if (HasMark(entry.marks, MarkKind::SiteOffline)) {
            offline.insert(entry.site);
            continue;
        }
        siteOfMac[entry.device.MacAddress()] = entry.site;
        rows.push_back(row);
    }
    if (!offline.empty()) {
        QStringList names;
        for (const std::string& site : offline) {
            names << QString::fromStdString(site);
        }
        ShowMessage(this, {MessageKind::Warning, UiText(u"IDS_WARNING"),
                           UiText(u"IDS_SITE_OFFLINE_REFUSED").arg(names.join(u", "))});
        return;
    }
    std::vector<DeviceInfo> devices = list.ModifiableDevices(rows);
    if (devices.empty() || RefuseMacConflicts()) {
        return;
    }
    m_services.runSiteModifyDialog(
        std::move(devices), AwaitedOffThread(m_sites->ModifyServices(siteOfMac), siteOfMac), this);
}

void CVandrelDlg::OnSitePlan()
{
    if (!m_sites || !m_siteChoice || m_siteChoice->all || !m_services.runSitePlanDialog) {
        return;
    }
    const std::string& site = m_siteChoice->site;
    const std::shared_ptr<const SitesPicture> picture = m_sites->Picture();
    const auto status = std::find_if(picture->sites.begin(), picture->sites.end(),
                                     [&](const SiteStatus& known) { return known.name == site; });
    if (status == picture->sites.end() || !status->online) {
        ShowMessage(this, {MessageKind::Warning, UiText(u"IDS_WARNING"),
                           UiText(u"IDS_SITE_OFFLINE_REFUSED").arg(QString::fromStdString(site))});
        return;
    }
    // Every device of the site by MAC text: the plan picks its rows later.
    std::map<std::string, std::string> siteOfMac;
    for (const SiteListDevice& device : picture->devices) {
        if (device.site == site) {
            siteOfMac[device.device.MacAddress()] = site;
        }
    }
    // The dialog's own verification follows the changes; the site's rows
    // follow the pictures.
    m_services.runSitePlanDialog(SitePictureSearch(*m_sites, site),
                                 AwaitedOffThread(m_sites->ModifyServices(siteOfMac), siteOfMac),
                                 this);
}

CDeviceModifyDlg::Services
CVandrelDlg::AwaitedOffThread(CDeviceModifyDlg::Services senders,
                              std::map<std::string, std::string> siteOfMac)
{
    // The dialog takes a sender's answer as its result (its outcome texts,
    // the batch's pacing), but an agent may take up to the command's expiry
    // to say "sent": the wait runs off this thread, the window painting and
    // the site's rows coming meanwhile, and the dialog (the window when no
    // dialog is up) takes no input, so no second send can start. goingTo
    // names that input taker as a command to `mac` goes, and takes the
    // device's earlier answer away first: the agent's answers to this one
    // come after.
    const auto goingTo = [this, sites = std::make_shared<const std::map<std::string, std::string>>(
                                    std::move(siteOfMac))](std::string_view mac) -> QWidget* {
        if (const auto site = sites->find(std::string(mac)); site != sites->end()) {
            m_siteAnswers.Forget(site->second, mac);
            MarkSiteAnswers(site->second, mac);
        }
        QWidget* modal = QApplication::activeModalWidget();
        return modal != nullptr ? modal : this;
    };
    CDeviceModifyDlg::Services awaited = senders;
    awaited.sendSetNetwork = [goingTo, send = std::move(senders.sendSetNetwork)](
                                 std::string_view mac,
                                 std::span<const std::uint8_t, kNetworkSettingsSize> settings,
                                 const Credentials& credentials) {
        return AnswerOffThread(goingTo(mac), [&] { return send(mac, settings, credentials); });
    };
    const auto shortCommand = [goingTo](auto send) {
        return [goingTo, send = std::move(send)](std::string_view mac,
                                                 const Credentials& credentials) {
            return AnswerOffThread(goingTo(mac), [&] { return send(mac, credentials); });
        };
    };
    awaited.sendFactoryReset = shortCommand(std::move(senders.sendFactoryReset));
    awaited.sendReboot = shortCommand(std::move(senders.sendReboot));
    return awaited;
}

void CVandrelDlg::OnSiteAnswer(const SiteAnswer& answer)
{
    m_siteNotice.push_back(answer);
    while (m_siteNotice.size() > kNoticeAnswers) {
        m_siteNotice.pop_front();
    }
    m_siteAnswers.Take(answer);
    MarkSiteAnswers(answer.site, answer.mac);
    ShowNotice();
}

void CVandrelDlg::MarkSiteAnswers(std::string_view site, std::string_view mac)
{
    if (!showingSites()) {
        // The site's rows are not listed: the answers join them when they are.
        return;
    }
    DeviceList& list = m_model->list();
    for (int row = 0; row < list.rowCount(); ++row) {
        const DeviceListEntry& entry = list.entry(row);
        if (!mac.empty() && (entry.site != site || entry.device.MacAddressView() != mac)) {
            continue;
        }
        const DeviceMark* answer = m_siteAnswers.Find(entry.site, entry.device.MacAddressView());
        if (answer != nullptr) {
            list.SetRowMark(row, *answer);
        } else if (HasMark(entry.marks, MarkKind::SiteAnswer)) {
            list.ClearRowMark(row, MarkKind::SiteAnswer);
        }
    }
}

QString CVandrelDlg::SiteNoticeText() const
{
    QStringList lines;
    for (const SiteAnswer& answer : m_siteNotice) {
        lines << UiText(u"IDS_SITE_DEVICE_ANSWER")
                     .arg(QString::fromStdString(answer.mac), QString::fromStdString(answer.site),
                          QString::fromStdString(SiteAnswerWords(answer)));
    }
    return lines.join(QLatin1Char('\n'));
}

bool CVandrelDlg::OpenSitePage(int row)
{
    if (!showingSites() || !m_sites) {
        return false;
    }
    const DeviceList& list = m_model->list();
    if (row < 0 || row >= list.rowCount()) {
        return true;
    }
    const std::string ip = list.cell(row, Column::IpAddress);
    if (m_sites->HasRouteTo(ip)) {
        return false;
    }
    ShowMessage(
        this, {MessageKind::Information, UiText(u"IDS_INFORMATION"),
               UiText(u"IDS_SITE_PAGE_BEHIND")
                   .arg(QString::fromStdString(list.cell(row, Column::MacAddress)),
                        QString::fromStdString(list.entry(row).site), QString::fromStdString(ip))});
    return true;
}

} // namespace ostrell
