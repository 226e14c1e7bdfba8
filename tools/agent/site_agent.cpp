#include "site_agent.h"

#include "sites/site_topics.h"

#include <iostream>

namespace ostrell::agent {

using namespace sites;

SiteAgent::SiteAgent(std::string site, std::uint32_t missedToLeave, MqttLink& link,
                     std::function<std::string()> stamp)
    : m_site(std::move(site)), m_link(link), m_stamp(std::move(stamp)), m_events(missedToLeave)
{}

void SiteAgent::Connected(const Birth& birth)
{
    m_seq = 0;
    Birth born = birth;
    if (born.connected.empty()) {
        born.connected = m_stamp();
    }
    m_lastBirth = BirthJson(born);
    m_link.Publish({AgentTopic(m_site), m_lastBirth, 1, true});
    for (const auto& [mac, state] : m_states) {
        PublishState(state);
    }
}

void SiteAgent::SearchDone(std::span<const DeviceRecord> records)
{
    // Taken once, so all events of one search carry the same time.
    const std::string stamp = m_stamp();
    for (const WatchEvent& event : m_events.Next(records)) {
        // Creates a blank entry for a new MAC address; the empty firstSeen marks it as new. A
        // device that comes back finds its old entry and keeps its first time.
        DeviceState& state = m_states[event.device.mac];
        if (state.firstSeen.empty()) {
            state.firstSeen = stamp;
        }
        state.record = event.device;
        // A device that left stays in the map as not present, and lastSeen keeps the time of its
        // last event while present.
        state.present = event.kind != WatchEventKind::Left;
        if (state.present) {
            state.lastSeen = stamp;
        }
        PublishState(state);
        m_link.Publish({EventsTopic(m_site), EventJson(++m_seq, stamp, event), 1, false});
    }
}

void SiteAgent::PublishState(const DeviceState& state)
{
    m_link.Publish({DeviceTopic(m_site, state.record.mac), DeviceStateJson(state), 1, true});
}

std::optional<AcceptedCommand> SiteAgent::TakeCommand(const MqttMessage& message,
                                                      Clock::time_point arrival)
{
    // Checked first because the refusals below need a topic to go to. One that belongs to another
    // site is turned down as well.
    const auto response = ReadSiteTopic(message.responseTopic);
    if (!response || response->kind != TopicKind::Response || response->site != m_site) {
        // No answer could reach anyone: nothing runs that nobody follows.
        std::cerr << "ostrell-agent: a command without a response topic of site " << m_site
                  << " was dropped\n";
        return std::nullopt;
    }
    auto read = ReadSiteCommand(message.payload);
    if (const auto* refusal = std::get_if<CommandRefusal>(&read)) {
        Reply(message.responseTopic, message.correlationData, refusal->id, AnswerState::Refused,
              refusal->reason);
        return std::nullopt;
    }
    AcceptedCommand accepted{
        std::move(std::get<SiteCommand>(read)), message.responseTopic, message.correlationData, {}};
    const std::string& id = accepted.command.id;
    // Comes before the id is taken, so a command refused here does not use up its id and can be
    // sent again with a proper expiry. The dereference of expiryS below relies on this check.
    if (const auto fault = ExpiryFault(message.expiryS)) {
        Reply(message.responseTopic, message.correlationData, id, AnswerState::Refused, *fault);
        return std::nullopt;
    }
    if (!m_seenIds.Take(id)) {
        Reply(message.responseTopic, message.correlationData, id, AnswerState::Refused,
              "a command with this id was already taken");
        return std::nullopt;
    }
    // Counted from the arrival, so time spent waiting in the inbox uses up part of the allowance.
    accepted.deadline = Deadline(arrival, *message.expiryS);
    // Sent before returning, so it precedes whatever state the caller reports next.
    Answer(accepted, AnswerState::Accepted, {});
    return accepted;
}

void SiteAgent::Answer(const AcceptedCommand& accepted, AnswerState state,
                       const std::string& reason, const std::string& mac)
{
    Reply(accepted.responseTopic, accepted.correlationData, accepted.command.id, state, reason,
          mac);
}

void SiteAgent::Reply(const std::string& topic, const std::string& correlation,
                      const std::string& id, AnswerState state, const std::string& reason,
                      const std::string& mac)
{
    MqttMessage answer{topic, AnswerJson(id, state, reason, mac), 1, false};
    answer.correlationData = correlation;
    m_link.Publish(answer);
}

} // namespace ostrell::agent
