// A console's picture of every site, built from what the agents keep on the
// broker and what they say as it happens: each site online or offline by
// its agent's birth and will, its devices present or absent with when they
// were first and last seen. A will never marks a newer agent offline: it
// counts only when its bd_seq is at least the last birth's. Messages that do
// not belong to a site's own topics, or do not read, change nothing.
// Every real change gives the site, and a device's change the device, a new
// revision, so that a reader of a copy can tell what changed by comparing
// numbers rather than records.
#pragma once

#include "site_console/state_reader.h"
#include "sites/mqtt_link.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ostrell::site_console {

// A device's state as its agent last told it, and its revision: a new one
// at every change of the state.
struct KnownDevice
{
    sites::DeviceState state;
    std::uint64_t revision = 0;
};

struct SiteView
{
    // A birth or a will was heard; a site known only by its devices has not.
    bool heardAgent = false;
    bool online = false;
    // The last birth's (or, before any birth, the will's) connection count.
    std::uint64_t bdSeq = 0;
    // The last birth this console heard (version, interfaces, ...); empty
    // when it heard none, as for an agent that died before this console came.
    AgentReport birth;
    std::map<std::string, KnownDevice> devices; // by MAC text
    // A new one with every change of the agent's word or of any device.
    std::uint64_t revision = 0;

    // When the agent last came online: its connection's time, else its start.
    const std::string& LastBirth() const;
    std::size_t Present() const;
    std::size_t Absent() const { return devices.size() - Present(); }
};

using SiteMap = std::map<std::string, SiteView, std::less<>>;

// A revision no picture of this process has given before (never 0): a
// picture made anew, as after a reconnect, cannot repeat one that a copy of
// an older picture still holds.
std::uint64_t NextRevision();

// A device of some site, as listed to people and scripts.
struct SiteDevice
{
    std::string site;
    sites::DeviceState state;
    std::uint64_t revision = 0;
};

// One event of a site's watch.
struct SiteEvent
{
    std::string site;
    EventReport report;
};

// What a message turned out to be.
struct Taken
{
    enum class Kind
    {
        Ignored,
        Agent,
        Device,
        Event,
        Answer,
    };
    Kind kind = Kind::Ignored;
    std::string site;
    std::string why; // Ignored: the reason
    std::optional<EventReport> event;
    std::optional<AnswerReport> answer;
    std::string correlation; // Answer: the correlation data it came with
};

class SitePicture
{
public:
    // Answers are taken only on this console's own response topics.
    explicit SitePicture(std::string console) : m_console(std::move(console)) {}

    Taken Take(const sites::MqttMessage& message);

    const SiteMap& Sites() const { return m_sites; }
    const SiteView* Find(std::string_view site) const;

    // The present devices of one site (or of every site when empty), by site
    // and then MAC text; their address conflicts are worked out among the
    // site's present devices, as a search on that segment would.
    std::vector<SiteDevice> PresentDevices(std::string_view site = {}) const;

private:
    std::string m_console;
    SiteMap m_sites;
};

} // namespace ostrell::site_console
