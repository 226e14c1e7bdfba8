// Why a console could not reach the broker, as one kind a window can put in
// words: the steps of a connection (the name, the TCP connection, the TLS
// handshake both ways, the broker's answer to connecting and subscribing)
// each leave what they saw, and the first step that failed decides.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ostrell::site_console {

enum class ConnectFailure
{
    None,
    Settings,           // a file or field unusable before anything is sent
    NameResolution,     // the broker's name does not resolve
    Refused,            // nothing listens at the broker's address and port
    Unreachable,        // no route, or no answer in time
    UnknownCa,          // the broker's certificate is not from the CA given
    Expired,            // the broker's certificate has expired (or is not yet valid)
    WrongName,          // the broker's certificate names another host
    CertificateRefused, // the broker would not take this console's certificate
    CertificateExpired, // the broker refused this console's certificate as expired
    KeyUnreadable, // the key (or its passphrase) does not open, or does not fit the certificate
    NotAuthorised, // the broker took the connection but refused this console
    Other,
};

// What the steps saw; fields of steps that never ran stay empty.
struct ConnectObservation
{
    // getaddrinfo's code (0: resolved or not asked).
    int resolveError = 0;
    // errno of the TCP connection (0: connected or not tried); ETIMEDOUT
    // also for a connection that took longer than allowed.
    int connectErrno = 0;
    // OpenSSL's verification result of the broker's certificate (X509_V_OK
    // when it verified).
    std::optional<long> verifyResult;
    // OpenSSL's error texts, oldest first (handshake alerts from the broker
    // among them).
    std::vector<std::string> tlsErrors;
    // The MQTT client's own failure text (connect or subscribe).
    std::string clientText;
    // The broker's reason code of a refused connection or subscription.
    std::optional<int> mqttReason;
    // A file or setting that could not be used at all.
    std::string settingsFault;
};

// The broker's reason code in the MQTT client's failure text: Paho's
// "MQTT error [135]: CONNACK return code" for a refused connection, the
// session's "... (reason 135)" for a refused subscription. Paho's own
// failures have negative codes and are no reason.
std::optional<int> ReasonCodeIn(std::string_view clientText);

ConnectFailure ClassifyConnectFailure(const ConnectObservation& seen);

// A short English reason for logs and the command line; the window has its
// own words for each kind.
std::string ConnectFailureDetail(const ConnectObservation& seen);

} // namespace ostrell::site_console
