#include "site_console/site_picture.h"

#include "sites/site_topics.h"

#include <algorithm>
#include <atomic>
#include <tuple>

namespace ostrell::site_console {
namespace {

using sites::TopicKind;

Taken Ignored(std::string site, std::string why)
{
    Taken taken;
    taken.site = std::move(site);
    taken.why = std::move(why);
    return taken;
}

void TakeAgent(SiteView& view, const AgentReport& report)
{
    const auto said = [](const SiteView& site) {
        return std::tie(site.heardAgent, site.online, site.bdSeq, site.birth);
    };
    const auto before = std::make_tuple(view.heardAgent, view.online, view.bdSeq, view.birth);
    if (report.online) {
        // A birth is always the agent's latest word, even from a restarted
        // agent whose count began again.
        view.online = true;
        view.bdSeq = report.bdSeq;
        view.birth = report;
    } else if (!view.heardAgent || report.bdSeq >= view.bdSeq) {
        view.online = false;
        view.bdSeq = report.bdSeq;
    }
    view.heardAgent = true;
    if (before != said(view)) {
        view.revision = NextRevision();
    }
}

void TakeDevice(SiteView& view, const std::string& mac, sites::DeviceState state)
{
    const auto known = view.devices.find(mac);
    if (known != view.devices.end() && known->second.state == state) {
        return;
    }
    view.devices[mac] = {std::move(state), NextRevision()};
    view.revision = NextRevision();
}

} // namespace

std::uint64_t NextRevision()
{
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

const std::string& SiteView::LastBirth() const
{
    return birth.connected.empty() ? birth.started : birth.connected;
}

std::size_t SiteView::Present() const
{
    return static_cast<std::size_t>(std::ranges::count_if(
        devices, [](const auto& entry) { return entry.second.state.present; }));
}

Taken SitePicture::Take(const sites::MqttMessage& message)
{
    const std::optional<sites::SiteTopic> topic = sites::ReadSiteTopic(message.topic);
    if (!topic) {
        return Ignored({}, "not a site's topic");
    }
    Taken taken;
    taken.site = topic->site;
    switch (topic->kind) {
    case TopicKind::Agent: {
        auto read = ReadAgentReport(message.payload);
        if (const auto* fault = std::get_if<ReadFault>(&read)) {
            return Ignored(topic->site, fault->reason);
        }
        TakeAgent(m_sites[topic->site], std::get<AgentReport>(read));
        taken.kind = Taken::Kind::Agent;
        return taken;
    }
    case TopicKind::Device: {
        auto read = ReadDeviceState(message.payload);
        if (const auto* fault = std::get_if<ReadFault>(&read)) {
            return Ignored(topic->site, fault->reason);
        }
        sites::DeviceState& state = std::get<sites::DeviceState>(read);
        // A state filed under another device's topic is not believed.
        if (state.record.mac != topic->last) {
            return Ignored(topic->site, "the state's MAC is not its topic's");
        }
        TakeDevice(m_sites[topic->site], topic->last, std::move(state));
        taken.kind = Taken::Kind::Device;
        return taken;
    }
    case TopicKind::Events: {
        auto read = ReadEventReport(message.payload);
        if (const auto* fault = std::get_if<ReadFault>(&read)) {
            return Ignored(topic->site, fault->reason);
        }
        taken.kind = Taken::Kind::Event;
        taken.event = std::move(std::get<EventReport>(read));
        return taken;
    }
    case TopicKind::Response: {
        if (topic->last != m_console) {
            return Ignored(topic->site, "an answer to another console");
        }
        auto read = ReadAnswerReport(message.payload);
        if (const auto* fault = std::get_if<ReadFault>(&read)) {
            return Ignored(topic->site, fault->reason);
        }
        taken.kind = Taken::Kind::Answer;
        taken.answer = std::move(std::get<AnswerReport>(read));
        taken.correlation = message.correlationData;
        return taken;
    }
    case TopicKind::Command:
        break;
    }
    return Ignored(topic->site, "a command is no console's to read");
}

const SiteView* SitePicture::Find(std::string_view site) const
{
    const auto found = m_sites.find(site);
    return found == m_sites.end() ? nullptr : &found->second;
}

std::vector<SiteDevice> SitePicture::PresentDevices(std::string_view site) const
{
    std::vector<SiteDevice> listed;
    for (const auto& [name, view] : m_sites) {
        if (!site.empty() && name != site) {
            continue;
        }
        const std::size_t first = listed.size();
        std::vector<MarkedDevice> marked;
        for (const auto& [mac, known] : view.devices) {
            if (known.state.present) {
                listed.push_back({name, known.state, known.revision});
            }
        }
        for (std::size_t i = first; i < listed.size(); ++i) {
            const DeviceRecord& record = listed[i].state.record;
            marked.push_back({record.ip, record.mac, {}, true});
        }
        const std::vector<DeviceMarks> marks = AddressMarks(marked);
        for (std::size_t i = 0; i < marks.size(); ++i) {
            for (const DeviceMark& mark : marks[i]) {
                SetMark(listed[first + i].state.record.marks, mark);
            }
        }
    }
    return listed;
}

} // namespace ostrell::site_console
