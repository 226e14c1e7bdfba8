// The broker as the sites' logic sees it: messages out, with the MQTT 5
// properties a command's round trip needs, and messages in. The agent and
// the console run on the Paho client (paho_session.h); tests use a fake.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace ostrell::sites {

struct MqttMessage
{
    std::string topic;
    std::string payload;
    int qos = 1;
    bool retained = false;
    // MQTT 5: where the answer goes, the data that ties it to the request,
    // and how long the message may wait (remaining seconds on arrival).
    std::string responseTopic{};
    std::string correlationData{};
    std::optional<std::uint32_t> expiryS{};
};

class MqttLink
{
public:
    virtual ~MqttLink() = default;
    // False when the message could not be handed to the client (not
    // connected); QoS 1 messages are then the caller's to send again.
    virtual bool Publish(const MqttMessage& message) = 0;
};

} // namespace ostrell::sites
