#include "sites/paho_session.h"

#include <algorithm>
#include <mqtt/async_client.h>
#include <mutex>

namespace ostrell::sites {
namespace {

enum class Wait
{
    Done,
    TimedOut,
    Stopped,
};

// Waits for the token (its failure thrown, as Paho's own waits do) up to
// `limit`, looking at the stop between slices.
Wait WaitFor(const mqtt::token_ptr& token, std::chrono::milliseconds limit, std::stop_token stop)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!token->wait_for(std::min(kStopLook, limit))) {
        if (stop.stop_requested()) {
            return Wait::Stopped;
        }
        if (std::chrono::steady_clock::now() >= end) {
            return Wait::TimedOut;
        }
    }
    return Wait::Done;
}

// Serves published messages and the will alike. A property is added only when its field is set, so
// a plain message goes out without any.
mqtt::message_ptr ToPaho(const MqttMessage& message)
{
    mqtt::message_ptr paho =
        mqtt::make_message(message.topic, message.payload, message.qos, message.retained);
    mqtt::properties properties;
    if (!message.responseTopic.empty()) {
        properties.add({mqtt::property::RESPONSE_TOPIC, message.responseTopic});
    }
    if (!message.correlationData.empty()) {
        properties.add({mqtt::property::CORRELATION_DATA, message.correlationData});
    }
    // Paho keeps this property as a signed 32-bit value, so the bits are carried across by a cast
    // here and back in FromPaho: 4294967295 travels as -1 and comes out as 4294967295 again.
    if (message.expiryS) {
        properties.add(
            {mqtt::property::MESSAGE_EXPIRY_INTERVAL, static_cast<int32_t>(*message.expiryS)});
    }
    paho->set_properties(std::move(properties));
    return paho;
}

MqttMessage FromPaho(const mqtt::message& paho)
{
    MqttMessage message;
    message.topic = paho.get_topic();
    message.payload = paho.get_payload_str();
    message.qos = paho.get_qos();
    message.retained = paho.is_retained();
    const mqtt::properties& properties = paho.get_properties();
    if (properties.contains(mqtt::property::RESPONSE_TOPIC)) {
        message.responseTopic = mqtt::get<std::string>(properties, mqtt::property::RESPONSE_TOPIC);
    }
    if (properties.contains(mqtt::property::CORRELATION_DATA)) {
        message.correlationData =
            mqtt::get<std::string>(properties, mqtt::property::CORRELATION_DATA);
    }
    if (properties.contains(mqtt::property::MESSAGE_EXPIRY_INTERVAL)) {
        message.expiryS = static_cast<std::uint32_t>(
            mqtt::get<int32_t>(properties, mqtt::property::MESSAGE_EXPIRY_INTERVAL));
    }
    return message;
}

} // namespace

// The callbacks hold a reference to this object, which is why it sits on the heap at a fixed
// address. settings has to stay declared ahead of client, whose initializer reads the broker URI
// and client id from it.
struct PahoSession::State
{
    SessionSettings settings;
    SessionHandlers handlers;
    mqtt::async_client client;
    std::mutex endMutex;
    bool ended = false;

    State(SessionSettings s, SessionHandlers h)
        : settings(std::move(s)), handlers(std::move(h)),
          client(settings.broker.ClientUri(), settings.clientId,
                 mqtt::create_options(MQTTVERSION_5))
    {}

    // The first reason wins, since one loss can be reported by more than one callback. The lock
    // covers only the flag and is released before onEnd runs, so a handler that takes its time or
    // leads back here does not block on it.
    void End(SessionEnd end)
    {
        {
            const std::lock_guard lock(endMutex);
            if (ended) {
                return;
            }
            ended = true;
        }
        if (handlers.onEnd) {
            handlers.onEnd(end);
        }
    }
};

PahoSession::PahoSession(SessionSettings settings, SessionHandlers handlers)
    : m_state(std::make_unique<State>(std::move(settings), std::move(handlers)))
{
    State& state = *m_state;
    state.client.set_message_callback([&state](mqtt::const_message_ptr message) {
        if (message && state.handlers.onMessage) {
            state.handlers.onMessage(FromPaho(*message));
        }
    });
    state.client.set_connection_lost_handler([&state](const std::string& cause) {
        state.End({false, cause.empty() ? "the connection to the broker was lost" : cause});
    });
    state.client.set_disconnected_handler([&state](const mqtt::properties&, mqtt::ReasonCode code) {
        // Kept apart from other reasons so that the owner can tell a rival with the same client id
        // from an ordinary loss.
        if (code == mqtt::ReasonCode::SESSION_TAKEN_OVER) {
            state.End({true, "another client connected with the same client id"});
        } else {
            state.End({false, "the broker ended the connection (reason " +
                                  std::to_string(static_cast<int>(code)) + ")"});
        }
    });
}

PahoSession::~PahoSession()
{
    Disconnect();
}

std::string PahoSession::Connect(std::stop_token stop)
{
    State& state = *m_state;
    mqtt::connect_options_builder builder;
    builder.mqtt_version(MQTTVERSION_5)
        .clean_start(true)
        .keep_alive_interval(state.settings.keepAlive)
        .connect_timeout(state.settings.connectTimeout)
        .automatic_reconnect(false);
    if (state.settings.will) {
        builder.will(*ToPaho(*state.settings.will));
    }
    if (state.settings.broker.tls) {
        mqtt::ssl_options_builder ssl;
        ssl.trust_store(state.settings.tls.caFile)
            .key_store(state.settings.tls.certFile)
            .private_key(state.settings.tls.keyFile)
            .private_keypassword(state.settings.tls.keyPassword)
            .enable_server_cert_auth(true)
            .verify(true);
        builder.ssl(ssl.finalize());
    }
    try {
        // Paho ends the attempt itself after the connect timeout; the margin
        // only keeps a lost completion from holding the caller for ever.
        const Wait wait = WaitFor(state.client.connect(builder.finalize()),
                                  state.settings.connectTimeout + std::chrono::seconds(5), stop);
        if (wait == Wait::Stopped) {
            return std::string(kConnectStopped);
        }
        if (wait == Wait::TimedOut) {
            return "the broker did not answer within " +
                   std::to_string(state.settings.connectTimeout.count()) + " s";
        }
    } catch (const mqtt::exception& error) {
        return error.what();
    }
    return {};
}

std::string PahoSession::Subscribe(const std::string& filter, int qos, std::stop_token stop)
{
    try {
        mqtt::token_ptr token = m_state->client.subscribe(filter, qos);
        // A grant that never comes must not hold the caller for ever.
        const Wait wait = WaitFor(token, m_state->settings.connectTimeout, stop);
        if (wait == Wait::Stopped) {
            return std::string(kConnectStopped);
        }
        if (wait == Wait::TimedOut) {
            return "the broker did not grant the subscription to " + filter + " within " +
                   std::to_string(m_state->settings.connectTimeout.count()) + " s";
        }
        const mqtt::subscribe_response response = token->get_subscribe_response();
        for (const mqtt::ReasonCode code : response.get_reason_codes()) {
            if (static_cast<int>(code) >= 0x80) {
                return "the broker refused the subscription to " + filter + " (reason " +
                       std::to_string(static_cast<int>(code)) + ")";
            }
        }
    } catch (const mqtt::exception& error) {
        return error.what();
    }
    return {};
}

// True means that Paho took the message, not that the broker has it; Flush tells that.
bool PahoSession::Publish(const MqttMessage& message)
{
    try {
        m_state->client.publish(ToPaho(message));
    } catch (const mqtt::exception&) {
        return false;
    }
    return true;
}

bool PahoSession::Flush(std::chrono::milliseconds limit)
{
    // The list is a snapshot: messages published while this loop waits are not covered.
    for (const mqtt::delivery_token_ptr& token : m_state->client.get_pending_delivery_tokens()) {
        try {
            if (!token->wait_for(limit)) {
                return false;
            }
        } catch (const mqtt::exception&) {
            return false;
        }
    }
    return true;
}

// The destructor runs this too, so exceptions stop here and the wait is bounded. Without a
// connection it does nothing, which makes a second call harmless.
void PahoSession::Disconnect()
{
    try {
        if (m_state->client.is_connected()) {
            m_state->client.disconnect()->wait_for(std::chrono::seconds(2));
        }
    } catch (const mqtt::exception&) {
        // Going away anyway.
    }
}

} // namespace ostrell::sites
