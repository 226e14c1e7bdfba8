// A console on the broker: one connection with the console's certificate,
// subscribed to every site's agent, device and events topics and to its own
// answers, keeping the picture of every site and following the commands it
// sends. Paho calls in on its own thread; everything it touches here is
// behind one lock, and the caller's thread waits on it.
#pragma once

#include "site_console/command_follow.h"
#include "site_console/site_picture.h"
#include "sites/paho_session.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <stop_token>
#include <string>
#include <vector>

namespace ostrell::site_console {

// Events waiting for a caller that follows them; past this the oldest go
// (and are counted), so a stalled reader cannot grow the process without end.
inline constexpr std::size_t kMaxQueuedEvents = 65536;
// With one site's topics, its state is whole this soon after its agent's
// message came and nothing followed: it all comes in one burst.
inline constexpr std::chrono::milliseconds kOneSiteSettle{50};

// How long a console waits for the broker at each step of a connect.
inline constexpr std::chrono::seconds kConnectTimeout{10};

struct ConsoleSettings
{
    sites::BrokerUrl broker;
    sites::TlsFiles tls;
    // The console's name, as its certificate gives it (certificate_name.h).
    std::string name;
    // One site's topics only; empty: every site's.
    std::string site{};
    std::chrono::seconds connectTimeout{kConnectTimeout};
};

// A command's answers so far and where it stands.
struct CommandView
{
    CommandProgress progress;
    FollowState state = FollowState::Waiting;
    // Why the connection ended, when it did before the command did.
    std::string lost;
};

class ConsoleSession
{
public:
    explicit ConsoleSession(ConsoleSettings settings,
                            std::function<std::string()> newId = RandomCommandId);
    ~ConsoleSession();
    ConsoleSession(const ConsoleSession&) = delete;
    ConsoleSession& operator=(const ConsoleSession&) = delete;

    // Connects and subscribes; empty when done, else why not in plain words
    // (sites::kConnectStopped when `stop` ended the waits).
    std::string Connect(std::stop_token stop = {});

    // Waits until the state the broker keeps has come in: the broker sends
    // it at once on subscribing, so once nothing came for `quiet` it is
    // whole (at most `limit` in all); for one site, kOneSiteSettle once its
    // agent's message is in.
    // A stop asked for ends the wait at once.
    void WaitForRetained(std::chrono::milliseconds quiet, std::chrono::milliseconds limit,
                         std::stop_token stop = {});

    // A copy of the picture as it is now.
    SitePicture Picture() const;
    // Counts the picture's changes (and the connection's end): waits up to
    // `limit` for the count to pass `seen` and gives it.
    std::uint64_t WaitForChange(std::uint64_t seen, std::chrono::milliseconds limit) const;

    // Sends a command to `site`'s agent; its id, or empty when the client
    // would not take it (the connection is gone).
    std::string Send(const std::string& site, sites::SiteCommand& command, std::uint32_t expiryS);
    // Where the command stands now, without waiting.
    CommandView Command(const std::string& id) const;
    // Waits until the command has more than `seen` answers, has ended, or
    // the connection is lost.
    CommandView WaitForAnswer(const std::string& id, std::size_t seen);

    // From now on every site's events are kept for TakeEvents.
    void KeepEvents();
    // The events kept so far, waiting up to `limit` for at least one; the
    // events dropped because the queue was full are added to `dropped`.
    std::vector<SiteEvent> TakeEvents(std::chrono::milliseconds limit, std::size_t& dropped);

    // Why the connection ended; empty while it holds.
    std::string Lost() const;

    const std::string& Name() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace ostrell::site_console
