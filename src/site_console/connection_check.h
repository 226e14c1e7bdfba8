// The sites dialog's Connect: the console's settings tried step by step
// (its certificate's name, the broker's name, the TCP connection, the TLS
// handshake both ways, then MQTT's connect and the console's subscriptions)
// so that a failure names the step and the cause, where the MQTT client
// alone says only that the connection failed.
#pragma once

#include "site_console/connect_failure.h"
#include "sites/broker_url.h"
#include "sites/paho_session.h"

#include <chrono>
#include <stop_token>
#include <string>

namespace ostrell::site_console {

struct ConnectionCheck
{
    ConnectFailure failure = ConnectFailure::None;
    ConnectObservation seen;
    // Once the certificate was read: the console's name in it.
    std::string consoleName;
};

// Each step waits up to `timeout`; a stop asked for ends the check within
// a tenth of a second (name resolution aside), its outcome then saying
// nothing of the broker.
ConnectionCheck CheckConnection(const sites::BrokerUrl& broker, const sites::TlsFiles& tls,
                                std::chrono::seconds timeout, std::stop_token stop = {});

} // namespace ostrell::site_console
