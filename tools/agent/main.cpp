// ostrell-agent: watches one segment's devices for a site and carries out
// the commands the site's consoles send, over an MQTT broker.
#include "agent_options.h"
#include "device_export/device_record.h"
#include "engine_segment.h"
#include "platform/core_dumps.h"
#include "platform/network_interfaces.h"
#include "site_agent.h"
#include "sites/command_runner.h"
#include "sites/paho_session.h"
#include "sites/site_topics.h"
#include "takeover_check.h"
#include "version.h"

#include <atomic>
#include <csignal>
#include <deque>
#include <iostream>
#include <mutex>
#include <pthread.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace ostrell;
using namespace ostrell::agent;
using sites::Clock;

// Differs from 0 for a clean stop and 2 for bad options, so whatever started the agent can tell a
// takeover apart.
constexpr int kExitTakenOver = 3;
constexpr std::chrono::milliseconds kSlice{100};
constexpr std::chrono::seconds kMaxBackoff{30};

// The session of the moment, for the agent's messages; none between sessions.
class CurrentSession final : public sites::MqttLink
{
public:
    // Not owned. It is set once a session is connected and subscribed, and cleared before that
    // session is destroyed; while it is null, Publish returns false and the message is dropped.
    sites::PahoSession* session = nullptr;
    bool Publish(const sites::MqttMessage& message) override
    {
        return session != nullptr && session->Publish(message);
    }
};

// Carries commands and the end of the session from the session's callbacks to the main loop; the
// mutex guards all of it. Each command keeps its arrival time because its deadline counts from
// then, not from when the loop gets to it. `end` has meaning only once `ended` is true.
struct Inbox
{
    std::mutex mutex;
    std::deque<std::pair<sites::MqttMessage, Clock::time_point>> commands;
    bool ended = false;
    sites::SessionEnd end;
};

// Waits up to `wait` for SIGINT or SIGTERM; true when one came.
bool StopAsked(const sigset_t& signals, std::chrono::milliseconds wait)
{
    // Split because the nanosecond part must stay below one second: 1500 ms becomes 1 s and
    // 500,000,000 ns. A timeout gives -1 and so false.
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(wait);
    const timespec limit{static_cast<time_t>(seconds.count()),
                         static_cast<long>((wait - seconds).count() * 1'000'000)};
    return sigtimedwait(&signals, nullptr, &limit) > 0;
}

} // namespace

int main(int argc, char** argv)
{
    platform::DisableCoreDumps();
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    ParsedAgentOptions parsed = ParseAgentOptions(arguments);
    if (parsed.help) {
        std::cout << AgentUsage();
        return 0;
    }
    if (parsed.version) {
        std::cout << "ostrell-agent " << kVersion << '\n';
        return 0;
    }
    if (!parsed.options) {
        std::cerr << "ostrell-agent: " << parsed.error << "\n(see --help)\n";
        return 2;
    }
    const AgentOptions& options = *parsed.options;
    const std::string& site = options.site;
    if (!parsed.broker->tls) {
        std::cerr << "ostrell-agent: WARNING: plain mqtt:// to " << parsed.broker->host
                  << ": commands and their passwords travel unencrypted\n";
    }

    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    CurrentSession current;
    SiteAgent agent(site, options.missed, current,
                    [] { return Timestamp(std::chrono::system_clock::now()); });
    const std::unique_ptr<sites::SegmentLink> segment = MakeEngineSegment(options.interfaceWord);
    const std::string started = Timestamp(std::chrono::system_clock::now());
    const std::string where =
        options.interfaceWord.empty() ? platform::FirstHostIpv4Address() : options.interfaceWord;

    std::uint64_t bdSeq = 0;
    std::chrono::seconds backoff{1};
    Clock::time_point nextSearch = Clock::now();
    std::string lastSearchError;
    bool toldNotAllowed = false;
    while (true) {
        ++bdSeq;
        Inbox inbox;
        sites::SessionSettings settings;
        settings.broker = *parsed.broker;
        settings.tls = options.tls;
        settings.clientId = "ostrell-agent-" + site;
        settings.will =
            sites::MqttMessage{sites::AgentTopic(site), sites::WillJson(bdSeq), 1, true};
        settings.keepAlive = std::chrono::seconds(options.keepAliveS);
        sites::PahoSession session(settings, {[&inbox](const sites::MqttMessage& message) {
                                                  const std::lock_guard lock(inbox.mutex);
                                                  inbox.commands.emplace_back(message,
                                                                              Clock::now());
                                              },
                                              [&inbox](const sites::SessionEnd& end) {
                                                  const std::lock_guard lock(inbox.mutex);
                                                  inbox.ended = true;
                                                  inbox.end = end;
                                              }});
        std::string error = session.Connect();
        if (error.empty()) {
            error = session.Subscribe(sites::CommandTopic(site));
        }
        if (!error.empty()) {
            std::cerr << "ostrell-agent: site " << site << ": broker " << options.brokerText << ": "
                      << error << "; trying again in " << backoff.count() << " s\n";
            if (StopAsked(stopSignals, backoff)) {
                return 0;
            }
            backoff = std::min(backoff * 2, kMaxBackoff);
            continue;
        }
        backoff = std::chrono::seconds(1);
        current.session = &session;
        agent.Connected({bdSeq, std::string(kVersion), {where}, options.everyS, started});
        std::cerr << "ostrell-agent: site " << site << ": connected to " << options.brokerText
                  << " (connection " << bdSeq << ")\n";
        bool stop = false;
        while (!stop) {
            std::deque<std::pair<sites::MqttMessage, Clock::time_point>> commands;
            {
                const std::lock_guard lock(inbox.mutex);
                if (inbox.ended) {
                    break;
                }
                commands.swap(inbox.commands);
            }
            for (auto& [message, arrival] : commands) {
                auto accepted = agent.TakeCommand(message, arrival);
                if (!accepted) {
                    continue;
                }
                if (accepted->command.verb == sites::CommandVerb::Search) {
                    nextSearch = Clock::now();
                    agent.Answer(*accepted, sites::AnswerState::Sent, {});
                    continue;
                }
                if (accepted->command.verb == sites::CommandVerb::Batch) {
                    sites::RunBatchCommand(
                        accepted->command, *segment, accepted->deadline,
                        [] { return Clock::now(); },
                        [](std::chrono::milliseconds pause) { std::this_thread::sleep_for(pause); },
                        [&](sites::AnswerState state, const std::string& mac,
                            const std::string& reason) {
                            agent.Answer(*accepted, state, reason, mac);
                        });
                    continue;
                }
                sites::RunDeviceCommand(
                    accepted->command, *segment, accepted->deadline, [] { return Clock::now(); },
                    [&](sites::AnswerState state, const std::string& reason) {
                        agent.Answer(*accepted, state, reason);
                    });
            }
            if (Clock::now() >= nextSearch) {
                nextSearch = Clock::now() + std::chrono::seconds(options.everyS);
                const SearchResult result = segment->Search({});
                if (result.outcome.Ran()) {
                    lastSearchError.clear();
                    agent.SearchDone(MakeDeviceRecords(result.devices));
                } else if (const std::string words = DescribeSearchOutcome(result.outcome);
                           words != lastSearchError) {
                    std::cerr << "ostrell-agent: site " << site
                              << ": the search could not start: " << words << '\n';
                    lastSearchError = words;
                }
            }
            stop = StopAsked(stopSignals, kSlice);
        }
        current.session = nullptr;
        if (stop) {
            // A clean end sends no will: say so in the agent's own words.
            session.Publish({sites::AgentTopic(site), sites::WillJson(bdSeq), 1, true});
            session.Flush(std::chrono::seconds(2));
            session.Disconnect();
            return 0;
        }
        sites::SessionEnd end;
        {
            const std::lock_guard lock(inbox.mutex);
            end = inbox.end;
        }
        if (!end.takenOver && !agent.LastBirth().empty()) {
            sites::SessionSettings look = settings;
            look.clientId += "-look-" + std::to_string(getpid());
            look.will.reset();
            switch (LookForAnotherAgent(look, site, agent.LastBirth(), kTakeoverLook)) {
            case TakeoverLook::AnotherAgentServes:
                end.takenOver = true;
                break;
            case TakeoverLook::NotAllowed:
                if (!toldNotAllowed) {
                    std::cerr << "ostrell-agent: site " << site
                              << ": the broker does not let this agent read "
                              << sites::AgentTopic(site)
                              << ", so a second agent with its certificate goes unnoticed (the "
                                 "ACL of scripts/site-certs.sh allows it)\n";
                    toldNotAllowed = true;
                }
                break;
            case TakeoverLook::NoOtherAgent:
                break;
            }
        }
        if (end.takenOver) {
            std::cerr << "ostrell-agent: site " << site
                      << ": another agent connected with this site's client id and took its "
                         "place; this one stops (two agents must not serve one site)\n";
            return kExitTakenOver;
        }
        std::cerr << "ostrell-agent: site " << site << ": " << end.reason << "; connecting again\n";
    }
}
