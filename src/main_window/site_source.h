// The sites as the main window sees them: a picture of every site and its
// devices that a source brings to the window's thread as it changes, a
// fresh search asked of the agents, the configuration dialog's senders
// that go through a site's agent, and whether this host has a route to a
// device's address. The app gives the real source where the sites are
// built (the console on the broker); tests give their own.
#pragma once

#include "config_dialog/device_modify_dlg.h"
#include "device_list/device_list.h"
#include "device_list/site_answer.h"

#include <QObject>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ostrell {

struct SiteStatus
{
    std::string name;
    bool online = false;
    // When its agent last came online; empty when this console never heard.
    std::string lastBirth;
    // A new number whenever anything of the site or its devices changed
    // (0: not known), and its devices' run in SitesPicture::devices.
    std::uint64_t revision = 0;
    std::size_t firstDevice = 0;
    std::size_t deviceCount = 0;
};

struct SitesPicture
{
    // By name.
    std::vector<SiteStatus> sites;
    // By site, then MAC text; an offline site's devices carry its
    // SiteOffline mark. Each with its revision when the source knows it.
    std::vector<SiteListDevice> devices;
    // Connected to the broker (and the state it keeps has come in).
    bool connected = false;
    // Why the connection failed or ended; empty while it holds.
    std::string lost;
};

class SiteSource : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Connects (on a thread of the source's own); pictures follow.
    virtual void Start() = 0;
    // Asks the agent of `site` (every site's when empty) to search now.
    virtual void RequestSearch(const std::string& site) = 0;
    // The configuration dialog's senders for devices of these sites (by MAC
    // text): each command goes to its site's agent, once, and says how the
    // agent answered. A sender may block until then; the window calls it off
    // its own thread.
    virtual CDeviceModifyDlg::Services
    ModifyServices(std::map<std::string, std::string> siteOfMac) = 0;
    // Whether this host has a route of its own to the address.
    virtual bool HasRouteTo(const std::string& ip) const = 0;
    // The latest picture; from any thread.
    virtual std::shared_ptr<const SitesPicture> Picture() const = 0;

signals:
    // On the window's thread, at most about ten times a second.
    void pictureChanged();
    // What an agent said about a command to a device, each answer as it
    // comes (accepted, sent, and for a change its confirmation or not), or
    // that none came; on the window's thread.
    void commandAnswered(const ostrell::SiteAnswer& answer);
};

} // namespace ostrell
