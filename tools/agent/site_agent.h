// What an agent says on the broker about its site, apart from the network
// on either side: the birth and every device's state after each connection,
// the watch events with their sequence, and the commands let through by the
// guards (expiry, repeated id, the reader) with each step's answer.
#pragma once

#include "device_export/watch_events.h"
#include "sites/command_guard.h"
#include "sites/mqtt_link.h"
#include "sites/site_command.h"
#include "sites/site_payloads.h"

#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>

namespace ostrell::agent {

// A command that passed every guard, with where its answers go.
struct AcceptedCommand
{
    sites::SiteCommand command;
    std::string responseTopic;
    std::string correlationData;
    sites::Clock::time_point deadline;
};

class SiteAgent
{
public:
    SiteAgent(std::string site, std::uint32_t missedToLeave, sites::MqttLink& link,
              std::function<std::string()> stamp);

    // After each connection: the birth, then every device's state again (a
    // console resyncs from retained state); the events count from 1 again.
    void Connected(const sites::Birth& birth);
    // A watch search's records: events, and the states of the devices they
    // concern.
    void SearchDone(std::span<const DeviceRecord> records);
    // A message on the command topic. Refused ones are answered here and
    // dropped; an accepted one is answered "accepted" and handed back.
    std::optional<AcceptedCommand> TakeCommand(const sites::MqttMessage& message,
                                               sites::Clock::time_point arrival);
    // `mac` names one device of a batch; empty for the command itself.
    void Answer(const AcceptedCommand& accepted, sites::AnswerState state,
                const std::string& reason, const std::string& mac = {});

    std::size_t KnownDevices() const { return m_states.size(); }
    // The birth of the latest connection as published; empty before one.
    const std::string& LastBirth() const { return m_lastBirth; }

private:
    void PublishState(const sites::DeviceState& state);
    void Reply(const std::string& topic, const std::string& correlation, const std::string& id,
               sites::AnswerState state, const std::string& reason, const std::string& mac = {});

    std::string m_site;
    sites::MqttLink& m_link;
    std::function<std::string()> m_stamp;
    WatchEvents m_events;
    std::uint64_t m_seq = 0;
    std::string m_lastBirth;
    std::map<std::string, sites::DeviceState> m_states; // by MAC text
    sites::SeenCommandIds m_seenIds;
};

} // namespace ostrell::agent
