#include "site_feed/console_feed.h"

#include "i18n/lang_qt.h"
#include "platform/ipv4_text.h"
#include "platform/secure_wipe.h"
#include "site_console/certificate_name.h"
#include "site_console/connection_check.h"
#include "site_console/device_of_record.h"
#include "site_words/connection_words.h"
#include "sites/site_topics.h"

#include <QMetaObject>
#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <iterator>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace ostrell {
namespace {

using namespace std::chrono_literals;
using site_console::ConsoleSession;
using sites::AnswerState;

// What the broker keeps comes at once on subscribing: this long a quiet
// line means it is all in.
constexpr auto kRetainedQuiet = 300ms;
constexpr auto kRetainedLimit = 5s;
// A lost connection is tried again after this long.
constexpr auto kReconnectPause = 5s;
// A change is looked for this often when nothing arrives, so that a stop
// is heard.
constexpr auto kChangeWait = 200ms;
// The window's commands expire soon: a person waits for them.
constexpr std::uint32_t kCommandExpiryS = 20;
// A set asks the agent to see the change in the device's answers.
constexpr std::uint32_t kConfirmS = 20;

SiteAnswerState StateOf(AnswerState state)
{
    switch (state) {
    case AnswerState::Accepted:
        return SiteAnswerState::Accepted;
    case AnswerState::Sent:
        return SiteAnswerState::Sent;
    case AnswerState::Confirmed:
        return SiteAnswerState::Confirmed;
    case AnswerState::NotConfirmed:
        return SiteAnswerState::NotConfirmed;
    case AnswerState::Refused:
        break;
    }
    return SiteAnswerState::Refused;
}

bool Ends(AnswerState state, bool confirming)
{
    return state == AnswerState::Refused || state == AnswerState::Confirmed ||
           state == AnswerState::NotConfirmed || (state == AnswerState::Sent && !confirming);
}

} // namespace

SitesPicture WindowPicture(const site_console::SitePicture& picture)
{
    SitesPicture window;
    window.connected = true;
    // Room for every device at once: grown by doubling, a hundred thousand
    // devices would pass through a second buffer on top of the first.
    std::size_t all = 0;
    for (const auto& [name, view] : picture.Sites()) {
        all += view.devices.size();
    }
    window.devices.reserve(all);
    window.sites.reserve(picture.Sites().size());
    for (const auto& [name, view] : picture.Sites()) {
        std::vector<SiteListDevice> devices;
        devices.reserve(view.devices.size());
        for (const site_console::SiteDevice& present : picture.PresentDevices(name)) {
            const DeviceRecord& record = present.state.record;
            devices.push_back({name, site_console::DeviceInfoOfRecord(record), true, record.marks,
                               present.revision});
        }
        for (const auto& [mac, known] : view.devices) {
            if (!known.state.present) {
                const DeviceRecord& record = known.state.record;
                devices.push_back({name, site_console::DeviceInfoOfRecord(record), false,
                                   record.marks, known.revision});
            }
        }
        window.sites.push_back({name, view.online || !view.heardAgent, view.LastBirth(),
                                view.revision, window.devices.size(), devices.size()});
        std::sort(devices.begin(), devices.end(), [](const auto& a, const auto& b) {
            return a.device.MacAddress() < b.device.MacAddress();
        });
        // An offline site's rows say what its agent said before it went.
        if (view.heardAgent && !view.online) {
            for (SiteListDevice& device : devices) {
                SetMark(device.marks, {MarkKind::SiteOffline, {name, view.LastBirth()}});
            }
        }
        std::move(devices.begin(), devices.end(), std::back_inserter(window.devices));
    }
    return window;
}

sites::NetworkSettingsChange
SettingsOfBlock(std::span<const std::uint8_t, kNetworkSettingsSize> settings)
{
    DeviceInfo device;
    std::copy(settings.begin(), settings.end(), device.NetworkSettings().begin());
    sites::NetworkSettingsChange change;
    change.ip = device.IpAddress();
    change.mask = device.SubnetMask();
    change.gateway = device.DefaultGateway();
    change.dns1 = device.PrimaryDns();
    change.dns2 = device.SecondaryDns();
    change.dhcp = device.DhcpEnabled();
    return change;
}

ConsoleFeed::ConsoleFeed(ConsoleFeedSettings settings)
    : m_settings(std::move(settings)), m_picture(std::make_shared<const SitesPicture>())
{}

ConsoleFeed::~ConsoleFeed()
{
    m_worker.request_stop();
    {
        // Ends the session: its waits return, so the followers end.
        const std::lock_guard lock(m_mutex);
        m_session.reset();
    }
    platform::SecureWipe(m_settings.tls.keyPassword);
}

void ConsoleFeed::Start()
{
    if (!m_worker.joinable()) {
        m_worker = std::jthread([this](std::stop_token stop) { Run(stop); });
    }
}

void ConsoleFeed::Publish(SitesPicture picture)
{
    // Pictures no longer handed out are freed here, on the feed's thread:
    // a hundred thousand devices take tens of milliseconds to free, which
    // the window's thread would pay if it dropped the last reference. One
    // the window still holds waits for a later picture.
    std::vector<std::shared_ptr<const SitesPicture>> unused;
    {
        const std::lock_guard lock(m_mutex);
        m_retired.push_back(
            std::exchange(m_picture, std::make_shared<const SitesPicture>(std::move(picture))));
        const auto held = std::partition(m_retired.begin(), m_retired.end(),
                                         [](const auto& old) { return old.use_count() > 1; });
        std::move(held, m_retired.end(), std::back_inserter(unused));
        m_retired.erase(held, m_retired.end());
        if (m_posted) {
            return;
        }
        m_posted = true;
    }
    // One call waits at a time; it takes whatever picture is latest then.
    QMetaObject::invokeMethod(
        this,
        [this] {
            {
                const std::lock_guard lock(m_mutex);
                m_posted = false;
            }
            emit pictureChanged();
        },
        Qt::QueuedConnection);
}

void ConsoleFeed::Run(std::stop_token stop)
{
    const auto name = site_console::ConsoleNameOfCertificate(m_settings.tls.certFile);
    if (const auto* fault = std::get_if<site_console::CertificateFault>(&name)) {
        SitesPicture failed;
        failed.lost = fault->reason;
        Publish(std::move(failed));
        return;
    }
    while (!stop.stop_requested()) {
        site_console::ConsoleSettings settings;
        settings.broker = m_settings.broker;
        settings.tls = m_settings.tls;
        settings.name = std::get<std::string>(name);
        auto session = std::make_shared<ConsoleSession>(std::move(settings));
        if (std::string error = session->Connect(stop); !error.empty()) {
            if (stop.stop_requested()) {
                break;
            }
            SitesPicture failed;
            failed.lost = FailureWords(std::move(error), stop);
            if (stop.stop_requested()) {
                break;
            }
            Publish(std::move(failed));
        } else {
            session->WaitForRetained(kRetainedQuiet, kRetainedLimit, stop);
            {
                const std::lock_guard lock(m_mutex);
                m_session = session;
            }
            std::uint64_t seen = 0;
            bool first = true;
            while (!stop.stop_requested()) {
                const std::uint64_t now = session->WaitForChange(seen, kChangeWait);
                TellLaterAnswers(*session);
                if (now == seen && !first) {
                    continue;
                }
                first = false;
                seen = now;
                SitesPicture picture = WindowPicture(session->Picture());
                picture.lost = session->Lost();
                const bool holds = picture.lost.empty();
                picture.connected = holds;
                Publish(std::move(picture));
                if (!holds) {
                    break;
                }
            }
            const std::lock_guard lock(m_mutex);
            m_session.reset();
        }
        const auto until = std::chrono::steady_clock::now() + kReconnectPause;
        while (!stop.stop_requested() && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(100ms);
        }
    }
}

std::string ConsoleFeed::FailureWords(std::string clientText, std::stop_token stop) const
{
    // The client says little more than "TLS failure" or a reason number:
    // the steps tried one by one name what failed, as the sites dialog's
    // Connect does. When they all pass this time, the client's words stay.
    const site_console::ConnectionCheck check = site_console::CheckConnection(
        m_settings.broker, m_settings.tls, site_console::kConnectTimeout, stop);
    if (check.failure == site_console::ConnectFailure::None) {
        return clientText;
    }
    return ConnectionCheckText(check, m_settings.broker).toStdString();
}

std::shared_ptr<ConsoleSession> ConsoleFeed::Session() const
{
    const std::lock_guard lock(m_mutex);
    return m_session;
}

std::shared_ptr<const SitesPicture> ConsoleFeed::Picture() const
{
    const std::lock_guard lock(m_mutex);
    return m_picture;
}

void ConsoleFeed::RequestSearch(const std::string& site)
{
    const std::shared_ptr<ConsoleSession> session = Session();
    if (!session) {
        return;
    }
    std::vector<std::string> sites;
    if (!site.empty()) {
        sites.push_back(site);
    } else {
        for (const SiteStatus& status : Picture()->sites) {
            if (status.online) {
                sites.push_back(status.name);
            }
        }
    }
    for (const std::string& name : sites) {
        sites::SiteCommand command;
        command.verb = sites::CommandVerb::Search;
        session->Send(name, command, kCommandExpiryS);
    }
}

SendOutcome ConsoleFeed::SendCommand(const std::string& site, sites::SiteCommand command)
{
    const std::shared_ptr<ConsoleSession> session = Session();
    const std::string mac = command.mac;
    const bool confirming = command.confirmS.has_value();
    const auto refused = [](const QString& why) {
        return SendOutcome{SendEnd::AgentRefused, why.toStdString()};
    };
    if (!session) {
        return refused(UiText(u"IDS_SITES_CONNECTING_STATUS"));
    }
    if (site.empty()) {
        // The dialog named a device that none of the chosen rows is.
        return refused(QString::fromStdString("no site lists " + mac));
    }
    // Sent once: a command that got no answer is the user's to send again.
    const std::string id = session->Send(site, command, kCommandExpiryS);
    if (id.empty()) {
        return refused(QString::fromStdString(session->Lost()));
    }
    std::size_t seen = 0;
    while (true) {
        const site_console::CommandView view = session->WaitForAnswer(id, seen);
        for (std::size_t i = seen; i < view.progress.answers.size(); ++i) {
            const site_console::AnswerReport& answer = view.progress.answers[i];
            Tell({site, mac, StateOf(answer.state), answer.reason, confirming});
            if (answer.state == AnswerState::Refused) {
                return {SendEnd::AgentRefused, answer.reason};
            }
            if (answer.state == AnswerState::Sent || Ends(answer.state, confirming)) {
                if (!Ends(answer.state, confirming)) {
                    const std::lock_guard lock(m_mutex);
                    m_followed.push_back({id, i + 1, mac, site});
                }
                return {SendEnd::Sent, {}};
            }
        }
        seen = view.progress.answers.size();
        if (view.state != site_console::FollowState::Waiting || !view.lost.empty()) {
            const SiteAnswer none{site, mac, SiteAnswerState::NoAnswer, view.lost, confirming};
            Tell(none);
            return refused(QString::fromStdString(SiteAnswerWords(none)));
        }
    }
}

void ConsoleFeed::Tell(SiteAnswer answer)
{
    QMetaObject::invokeMethod(
        this, [this, answer = std::move(answer)] { emit commandAnswered(answer); },
        Qt::QueuedConnection);
}

void ConsoleFeed::TellLaterAnswers(ConsoleSession& session)
{
    std::vector<Followed> followed;
    {
        const std::lock_guard lock(m_mutex);
        followed.swap(m_followed);
    }
    std::vector<Followed> still;
    for (Followed& command : followed) {
        const site_console::CommandView view = session.Command(command.id);
        for (std::size_t i = command.seen; i < view.progress.answers.size(); ++i) {
            const site_console::AnswerReport& answer = view.progress.answers[i];
            Tell({command.site, command.mac, StateOf(answer.state), answer.reason, true});
        }
        command.seen = view.progress.answers.size();
        if (view.state == site_console::FollowState::NoAnswer) {
            Tell({command.site, command.mac, SiteAnswerState::NoAnswer, {}, true});
        } else if (view.state == site_console::FollowState::Waiting && view.lost.empty()) {
            still.push_back(std::move(command));
        }
    }
    const std::lock_guard lock(m_mutex);
    std::move(still.begin(), still.end(), std::back_inserter(m_followed));
}

CDeviceModifyDlg::Services ConsoleFeed::ModifyServices(std::map<std::string, std::string> siteOfMac)
{
    auto sites = std::make_shared<const std::map<std::string, std::string>>(std::move(siteOfMac));
    const auto command = [sites](sites::CommandVerb verb, std::string_view mac,
                                 const Credentials& credentials) {
        sites::SiteCommand made;
        made.verb = verb;
        made.mac = std::string(mac);
        made.user = std::string(credentials.userName);
        made.password = std::string(credentials.password);
        return made;
    };
    const auto siteOf = [sites](std::string_view mac) {
        const auto found = sites->find(std::string(mac));
        return found == sites->end() ? std::string() : found->second;
    };
    CDeviceModifyDlg::Services services;
    services.sendSetNetwork = [this, command,
                               siteOf](std::string_view mac,
                                       std::span<const std::uint8_t, kNetworkSettingsSize> settings,
                                       const Credentials& credentials) {
        sites::SiteCommand made = command(sites::CommandVerb::Set, mac, credentials);
        made.settings = SettingsOfBlock(settings);
        made.confirmS = kConfirmS;
        return SendCommand(siteOf(mac), std::move(made));
    };
    services.sendFactoryReset = [this, command, siteOf](std::string_view mac,
                                                        const Credentials& credentials) {
        return SendCommand(siteOf(mac), command(sites::CommandVerb::Reset, mac, credentials));
    };
    services.sendReboot = [this, command, siteOf](std::string_view mac,
                                                  const Credentials& credentials) {
        return SendCommand(siteOf(mac), command(sites::CommandVerb::Reboot, mac, credentials));
    };
    services.defaultPassword = m_settings.defaultPassword;
    return services;
}

bool ConsoleFeed::HasRouteTo(const std::string& ip) const
{
    // A UDP socket's connect asks the kernel for a route and sends nothing.
    const auto address = platform::ParseIpv4Text(ip);
    if (!address) {
        return false;
    }
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(80);
    to.sin_addr.s_addr = htonl(*address);
    const bool routed = ::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0;
    close(fd);
    return routed;
}

} // namespace ostrell
