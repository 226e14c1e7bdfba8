#include "site_console/console_session.h"

#include "platform/secure_wipe.h"
#include "sites/site_topics.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <utility>

namespace ostrell::site_console {

struct ConsoleSession::State
{
    ConsoleSettings settings;
    mutable std::mutex mutex;
    std::condition_variable changed;
    SitePicture picture;
    CommandFollow follow;
    Clock::time_point lastMessage = Clock::now();
    bool keepEvents = false;
    std::deque<SiteEvent> events;
    std::size_t droppedEvents = 0;
    std::string lost;
    std::uint64_t changes = 0;
    // Last: its callbacks touch the members above, so it goes first.
    std::unique_ptr<sites::PahoSession> session;

    State(ConsoleSettings s, std::function<std::string()> newId)
        : settings(std::move(s)), picture(settings.name), follow(settings.name, std::move(newId))
    {}

    void Arrived(const sites::MqttMessage& message)
    {
        {
            const std::lock_guard lock(mutex);
            const Clock::time_point now = Clock::now();
            lastMessage = now;
            Taken taken = picture.Take(message);
            changes += taken.kind == Taken::Kind::Agent || taken.kind == Taken::Kind::Device;
            if (taken.kind == Taken::Kind::Answer) {
                follow.Take(taken.site, taken.correlation, *taken.answer, now);
            } else if (taken.kind == Taken::Kind::Event && keepEvents) {
                if (events.size() == kMaxQueuedEvents) {
                    events.pop_front();
                    ++droppedEvents;
                }
                events.push_back({taken.site, std::move(*taken.event)});
            }
        }
        changed.notify_all();
    }

    void Ended(const sites::SessionEnd& end)
    {
        {
            const std::lock_guard lock(mutex);
            lost = end.reason.empty() ? "the connection to the broker ended" : end.reason;
            ++changes;
        }
        changed.notify_all();
    }
};

ConsoleSession::ConsoleSession(ConsoleSettings settings, std::function<std::string()> newId)
    : m_state(std::make_unique<State>(std::move(settings), std::move(newId)))
{
    State& state = *m_state;
    sites::SessionSettings session;
    session.broker = state.settings.broker;
    session.tls = state.settings.tls;
    // Unique per process: two console commands of one console at once must
    // not take each other's connection over.
    session.clientId =
        "ostrell-console-" + state.settings.name + "-" + RandomCommandId().substr(0, 12);
    session.connectTimeout = state.settings.connectTimeout;
    state.session = std::make_unique<sites::PahoSession>(
        session,
        sites::SessionHandlers{[&state](const sites::MqttMessage& m) { state.Arrived(m); },
                               [&state](const sites::SessionEnd& end) { state.Ended(end); }});
}

ConsoleSession::~ConsoleSession()
{
    m_state->session->Disconnect();
}

std::string ConsoleSession::Connect(std::stop_token stop)
{
    State& state = *m_state;
    if (std::string error = state.session->Connect(stop); !error.empty()) {
        return error;
    }
    // QoS 1 throughout: the kept state comes paced by the acknowledgements
    // (at QoS 0 a burst of 50,000 over TLS stalled the client). The broker
    // must queue a whole picture per console: the shipped configuration
    // raises Mosquitto's 1,000 (max_queued_messages).
    const std::string scope = state.settings.site.empty() ? "+" : state.settings.site;
    const std::pair<std::string, int> filters[] = {
        {sites::AgentTopic(scope), 1},
        {sites::DeviceTopic(scope, "+"), 1},
        {sites::EventsTopic(scope), 1},
        {sites::ResponseTopic(scope, state.settings.name), 1},
    };
    for (const auto& [filter, qos] : filters) {
        if (std::string error = state.session->Subscribe(filter, qos, stop); !error.empty()) {
            return error;
        }
    }
    const std::lock_guard lock(state.mutex);
    state.lastMessage = Clock::now();
    return {};
}

void ConsoleSession::WaitForRetained(std::chrono::milliseconds quiet,
                                     std::chrono::milliseconds limit, std::stop_token stop)
{
    State& state = *m_state;
    const Clock::time_point end = Clock::now() + limit;
    std::unique_lock lock(state.mutex);
    while (state.lost.empty() && !stop.stop_requested()) {
        const SiteView* site =
            state.settings.site.empty() ? nullptr : state.picture.Find(state.settings.site);
        const bool heard = site != nullptr && site->heardAgent;
        const Clock::time_point settled = state.lastMessage + (heard ? kOneSiteSettle : quiet);
        const Clock::time_point now = Clock::now();
        if (now >= settled || now >= end) {
            return;
        }
        // In slices, so that a stop is seen within one.
        state.changed.wait_until(lock, std::min({settled, end, now + sites::kStopLook}));
    }
}

SitePicture ConsoleSession::Picture() const
{
    const std::lock_guard lock(m_state->mutex);
    return m_state->picture;
}

std::uint64_t ConsoleSession::WaitForChange(std::uint64_t seen,
                                            std::chrono::milliseconds limit) const
{
    State& state = *m_state;
    std::unique_lock lock(state.mutex);
    state.changed.wait_for(lock, limit, [&] { return state.changes != seen; });
    return state.changes;
}

std::string ConsoleSession::Send(const std::string& site, sites::SiteCommand& command,
                                 std::uint32_t expiryS)
{
    State& state = *m_state;
    sites::MqttMessage message;
    {
        const std::lock_guard lock(state.mutex);
        message = state.follow.Prepare(site, command, expiryS, Clock::now());
    }
    // The JSON holds the password: it is wiped once the client has its copy.
    const bool handed = state.session->Publish(message);
    platform::SecureWipe(message.payload);
    return handed ? command.id : std::string();
}

CommandView ConsoleSession::Command(const std::string& id) const
{
    const State& state = *m_state;
    const std::lock_guard lock(state.mutex);
    CommandView view;
    view.state = state.follow.State(id, Clock::now());
    if (const CommandProgress* progress = state.follow.Find(id)) {
        view.progress = *progress;
    }
    view.lost = state.lost;
    return view;
}

CommandView ConsoleSession::WaitForAnswer(const std::string& id, std::size_t seen)
{
    State& state = *m_state;
    std::unique_lock lock(state.mutex);
    while (true) {
        const Clock::time_point now = Clock::now();
        CommandView view;
        view.state = state.follow.State(id, now);
        if (const CommandProgress* progress = state.follow.Find(id)) {
            view.progress = *progress;
        }
        view.lost = state.lost;
        if (view.state != FollowState::Waiting || view.progress.answers.size() > seen ||
            !view.lost.empty()) {
            return view;
        }
        state.changed.wait_until(lock, view.progress.answerBy);
    }
}

void ConsoleSession::KeepEvents()
{
    const std::lock_guard lock(m_state->mutex);
    m_state->keepEvents = true;
}

std::vector<SiteEvent> ConsoleSession::TakeEvents(std::chrono::milliseconds limit,
                                                  std::size_t& dropped)
{
    State& state = *m_state;
    std::unique_lock lock(state.mutex);
    state.changed.wait_for(lock, limit,
                           [&state] { return !state.events.empty() || !state.lost.empty(); });
    std::vector<SiteEvent> taken(std::make_move_iterator(state.events.begin()),
                                 std::make_move_iterator(state.events.end()));
    state.events.clear();
    dropped += std::exchange(state.droppedEvents, 0);
    return taken;
}

std::string ConsoleSession::Lost() const
{
    const std::lock_guard lock(m_state->mutex);
    return m_state->lost;
}

const std::string& ConsoleSession::Name() const
{
    return m_state->settings.name;
}

} // namespace ostrell::site_console
