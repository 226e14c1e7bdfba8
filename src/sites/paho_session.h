// One connection to the broker on Eclipse Paho's C++ client, MQTT 5 over TLS
// with the CA, certificate and key given (plain TCP only where the broker
// URL allows it). A session connects once; after a loss its owner makes a new
// one (a new will may be due, which Paho fixes at connect time).
#pragma once

#include "sites/broker_url.h"
#include "sites/mqtt_link.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

namespace ostrell::sites {

// What Connect gives when its stop was asked for before the broker answered.
inline constexpr std::string_view kConnectStopped = "stopped before the broker answered";
// How often a wait for the broker looks whether its stop was asked for.
inline constexpr std::chrono::milliseconds kStopLook{100};

struct TlsFiles
{
    std::string caFile;
    std::string certFile;
    std::string keyFile;
    // The key's passphrase; empty for a key kept in the clear.
    std::string keyPassword{};
};

struct SessionSettings
{
    BrokerUrl broker;
    TlsFiles tls;
    std::string clientId;
    std::optional<MqttMessage> will;
    std::chrono::seconds keepAlive{10};
    std::chrono::seconds connectTimeout{10};
};

// Why a connection ended.
struct SessionEnd
{
    // The broker gave the client id to another connection.
    bool takenOver = false;
    std::string reason;
};

struct SessionHandlers
{
    // On Paho's thread: quick, and touching only what the owner guards.
    std::function<void(const MqttMessage& message)> onMessage;
    std::function<void(const SessionEnd& end)> onEnd;
};

class PahoSession final : public MqttLink
{
public:
    PahoSession(SessionSettings settings, SessionHandlers handlers);
    ~PahoSession() override;
    PahoSession(const PahoSession&) = delete;
    PahoSession& operator=(const PahoSession&) = delete;

    // Empty when connected; else why not, in plain words.
    // A stop asked for ends the wait for the broker at once (the connection
    // attempt is dropped), so an owner going away never waits out the
    // connect timeout.
    std::string Connect(std::stop_token stop = {});
    // Waits for the broker's grant; the reason when it refuses.
    std::string Subscribe(const std::string& filter, int qos = 1, std::stop_token stop = {});
    bool Publish(const MqttMessage& message) override;
    // Waits until every message handed over so far was delivered (QoS 1:
    // acknowledged), at most `limit`.
    bool Flush(std::chrono::milliseconds limit);
    void Disconnect();

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace ostrell::sites
