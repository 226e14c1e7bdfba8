// Each step's findings lead to the one failure a person can act on, and the
// first step that failed decides.
#include "site_console/connect_failure.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <netdb.h>
#include <openssl/x509_vfy.h>
#include <optional>
#include <utility>

namespace ostrell::site_console {
namespace {

struct Case
{
    const char* what;
    ConnectObservation seen;
    ConnectFailure expected;
};

ConnectObservation Resolve(int code)
{
    ConnectObservation seen;
    seen.resolveError = code;
    return seen;
}

ConnectObservation Tcp(int error)
{
    ConnectObservation seen;
    seen.connectErrno = error;
    return seen;
}

ConnectObservation Tls(long verify, std::vector<std::string> errors = {})
{
    ConnectObservation seen;
    seen.verifyResult = verify;
    seen.tlsErrors = std::move(errors);
    return seen;
}

ConnectObservation Client(std::string text, std::optional<int> reason = std::nullopt)
{
    ConnectObservation seen;
    seen.verifyResult = X509_V_OK;
    seen.clientText = std::move(text);
    seen.mqttReason = reason;
    return seen;
}

const std::string kVerifyFailed = "error:0A000086:SSL routines::certificate verify failed";

TEST(ConnectFailureTest, EveryStepsFindingHasItsKind)
{
    ConnectObservation settings;
    settings.settingsFault = "the certificate x.crt cannot be read";
    settings.connectErrno = ECONNREFUSED; // never tried really: settings come first
    ConnectObservation refusedAfterVerify =
        Tls(X509_V_OK, {"error:0A000418:SSL routines::tlsv1 alert unknown ca"});
    ConnectObservation keyFirst =
        Tls(X509_V_ERR_CERT_HAS_EXPIRED, {"error:1C800064:Provider routines::bad decrypt"});
    const Case cases[] = {
        {"nothing failed", Client(""), ConnectFailure::None},
        {"settings", settings, ConnectFailure::Settings},
        {"unknown name", Resolve(EAI_NONAME), ConnectFailure::NameResolution},
        {"no DNS answer", Resolve(EAI_AGAIN), ConnectFailure::NameResolution},
        {"resolver out of memory", Resolve(EAI_MEMORY), ConnectFailure::Other},
        {"refused", Tcp(ECONNREFUSED), ConnectFailure::Refused},
        {"timed out", Tcp(ETIMEDOUT), ConnectFailure::Unreachable},
        {"no route", Tcp(EHOSTUNREACH), ConnectFailure::Unreachable},
        {"network down", Tcp(ENETUNREACH), ConnectFailure::Unreachable},
        {"reset", Tcp(ECONNRESET), ConnectFailure::Other},
        {"unknown issuer", Tls(X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY, {kVerifyFailed}),
         ConnectFailure::UnknownCa},
        {"self-signed", Tls(X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT, {kVerifyFailed}),
         ConnectFailure::UnknownCa},
        {"expired", Tls(X509_V_ERR_CERT_HAS_EXPIRED, {kVerifyFailed}), ConnectFailure::Expired},
        {"not yet valid", Tls(X509_V_ERR_CERT_NOT_YET_VALID, {kVerifyFailed}),
         ConnectFailure::Expired},
        {"wrong host name", Tls(X509_V_ERR_HOSTNAME_MISMATCH, {kVerifyFailed}),
         ConnectFailure::WrongName},
        {"wrong address", Tls(X509_V_ERR_IP_ADDRESS_MISMATCH, {kVerifyFailed}),
         ConnectFailure::WrongName},
        {"the broker refuses our certificate", refusedAfterVerify,
         ConnectFailure::CertificateRefused},
        {"the broker finds our certificate expired",
         Tls(X509_V_OK, {"error:0A000415:SSL routines::sslv3 alert certificate expired"}),
         ConnectFailure::CertificateExpired},
        {"the broker finds our certificate not valid yet",
         Tls(X509_V_OK, {"error:0A000412:SSL routines::sslv3 alert bad certificate"}),
         ConnectFailure::CertificateRefused},
        {"the broker wants a certificate",
         Tls(X509_V_OK, {"error:0A00045C:SSL routines::tlsv13 alert certificate required"}),
         ConnectFailure::CertificateRefused},
        {"a wrong passphrase outranks the broker's certificate", keyFirst,
         ConnectFailure::KeyUnreadable},
        {"key and certificate differ",
         Tls(X509_V_OK, {"error:05800074:x509 certificate routines::key values mismatch"}),
         ConnectFailure::KeyUnreadable},
        {"connect refused by reason code", Client("MQTT error [135]: CONNACK return code", 0x87),
         ConnectFailure::NotAuthorised},
        {"banned", Client("", 0x8A), ConnectFailure::NotAuthorised},
        {"bad user name or password", Client("Bad user name or password"),
         ConnectFailure::NotAuthorised},
        {"subscription refused",
         Client("the broker refused the subscription to ostrell/v1/+/agent (reason 135)", 135),
         ConnectFailure::NotAuthorised},
        {"a protocol error", Client("MQTT error [-1]: TCP/TLS connect failure"),
         ConnectFailure::Other},
        {"an unknown TLS error",
         Tls(X509_V_OK, {"error:0A00010B:SSL routines::wrong version number"}),
         ConnectFailure::Other},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ClassifyConnectFailure(c.seen), c.expected) << c.what;
    }
}

TEST(ConnectFailureTest, TheBrokersReasonCodeIsReadFromTheClientsWords)
{
    const std::pair<const char*, std::optional<int>> cases[] = {
        // What Paho says when Mosquitto's CONNACK refuses the console.
        {"MQTT error [135]: CONNACK return code", 135},
        {"MQTT error [5]: CONNACK return code", 5},
        {"the broker refused the subscription to ostrell/v1/+/agent (reason 135)", 135},
        // Paho's own failures are no reason of the broker's.
        {"MQTT error [-1]: TCP/TLS connect failure", std::nullopt},
        {"MQTT error []", std::nullopt},
        {"the broker ended the connection (reason x)", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, reason] : cases) {
        EXPECT_EQ(ReasonCodeIn(text), reason) << text;
    }
}

TEST(ConnectFailureTest, TheDetailNamesTheFailedStepsCause)
{
    EXPECT_EQ(ConnectFailureDetail(Tcp(ECONNREFUSED)), "Connection refused");
    EXPECT_EQ(ConnectFailureDetail(Tls(X509_V_ERR_CERT_HAS_EXPIRED, {kVerifyFailed})),
              "certificate has expired");
    EXPECT_EQ(ConnectFailureDetail(Client("", 0x87)), "the broker's reason code 135");
    EXPECT_EQ(ConnectFailureDetail(Client("")), "");
}

} // namespace
} // namespace ostrell::site_console
