// The window's sites from the broker: a console session on a thread of its
// own (reconnecting after a loss), its picture turned into the window's
// rows and handed to the window's thread (queued, at most one waiting), a
// look asked of the agents, and the configuration dialog's senders through
// each device's agent.
#pragma once

#include "main_window/site_source.h"
#include "site_console/console_session.h"

#include <QString>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace ostrell {

struct ConsoleFeedSettings
{
    sites::BrokerUrl broker;
    sites::TlsFiles tls;
    // The configuration dialog's first password.
    std::function<QString()> defaultPassword;
};

// The window's rows and sites from a console's picture: every site by name,
// a site's present devices with their address conflicts and its gone ones,
// and an offline site's devices marked so with the time of its last birth.
SitesPicture WindowPicture(const site_console::SitePicture& picture);

// The command a sender of the configuration dialog gives the agent; for a
// set, the settings block's addresses and DHCP.
sites::NetworkSettingsChange
SettingsOfBlock(std::span<const std::uint8_t, kNetworkSettingsSize> settings);

class ConsoleFeed final : public SiteSource
{
    Q_OBJECT

public:
    explicit ConsoleFeed(ConsoleFeedSettings settings);
    ~ConsoleFeed() override;

    void Start() override;
    void RequestSearch(const std::string& site) override;
    CDeviceModifyDlg::Services
    ModifyServices(std::map<std::string, std::string> siteOfMac) override;
    bool HasRouteTo(const std::string& ip) const override;
    std::shared_ptr<const SitesPicture> Picture() const override;

private:
    void Run(std::stop_token stop);
    void Publish(SitesPicture picture);
    // What the window says of a connect that failed, worded by a check of
    // the steps (or the client's own words when the check passes).
    std::string FailureWords(std::string clientText, std::stop_token stop) const;
    std::shared_ptr<site_console::ConsoleSession> Session() const;
    SendOutcome SendCommand(const std::string& site, sites::SiteCommand command);
    // A sent command's later answers, told to the window from the worker's
    // thread.
    struct Followed
    {
        std::string id;
        std::size_t seen = 0;
        std::string mac;
        std::string site;
    };
    void TellLaterAnswers(site_console::ConsoleSession& session);
    // An answer brought to the window's thread.
    void Tell(SiteAnswer answer);

    ConsoleFeedSettings m_settings;
    mutable std::mutex m_mutex;
    std::shared_ptr<const SitesPicture> m_picture;
    // Earlier pictures the window may still hold; Publish frees them once
    // it does not.
    std::vector<std::shared_ptr<const SitesPicture>> m_retired;
    std::shared_ptr<site_console::ConsoleSession> m_session;
    bool m_posted = false;
    std::vector<Followed> m_followed;
    // Last: stopped and joined first.
    std::jthread m_worker;
};

} // namespace ostrell
