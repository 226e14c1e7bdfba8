#include "site_console/connect_failure.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <netdb.h>
#include <openssl/x509_vfy.h>

namespace ostrell::site_console {
namespace {

bool Contains(std::string_view text, std::string_view part)
{
    return text.find(part) != std::string_view::npos;
}

std::optional<ConnectFailure> FromVerify(long result)
{
    switch (result) {
    case X509_V_OK:
        return std::nullopt;
    case X509_V_ERR_CERT_HAS_EXPIRED:
    case X509_V_ERR_CERT_NOT_YET_VALID:
        return ConnectFailure::Expired;
    case X509_V_ERR_HOSTNAME_MISMATCH:
    case X509_V_ERR_IP_ADDRESS_MISMATCH:
        return ConnectFailure::WrongName;
    default:
        // Unknown issuer, a self-signed chain, a bad signature: not the CA
        // this console trusts.
        return ConnectFailure::UnknownCa;
    }
}

// OpenSSL's texts for alerts the broker sends about the console's
// certificate, and for a key that does not open.
std::optional<ConnectFailure> FromTlsText(std::string_view text)
{
    if (Contains(text, "bad decrypt") || Contains(text, "bad password") ||
        Contains(text, "key values mismatch") || Contains(text, "no start line") ||
        Contains(text, "unsupported private key") || Contains(text, "PEM lib")) {
        return ConnectFailure::KeyUnreadable;
    }
    // The broker's own verification tells an expired certificate apart (its
    // alert 45); a certificate not valid yet comes as a bad certificate.
    if (Contains(text, "alert certificate expired")) {
        return ConnectFailure::CertificateExpired;
    }
    if (Contains(text, "alert unknown ca") || Contains(text, "alert bad certificate") ||
        Contains(text, "alert certificate required") ||
        Contains(text, "alert certificate unknown") ||
        Contains(text, "alert certificate revoked") || Contains(text, "alert access denied") ||
        Contains(text, "peer did not return a certificate")) {
        return ConnectFailure::CertificateRefused;
    }
    return std::nullopt;
}

bool NotAuthorisedCode(int code)
{
    // MQTT 5: bad user name or password, not authorised, banned.
    return code == 0x86 || code == 0x87 || code == 0x8A ||
           // MQTT 3.1.1's return codes 4 and 5.
           code == 4 || code == 5;
}

} // namespace

std::optional<int> ReasonCodeIn(std::string_view clientText)
{
    for (const std::string_view before :
         {std::string_view("MQTT error ["), std::string_view("reason ")}) {
        const std::size_t at = clientText.find(before);
        if (at == std::string_view::npos) {
            continue;
        }
        const char* first = clientText.data() + at + before.size();
        int code = 0;
        const auto [end, error] =
            std::from_chars(first, clientText.data() + clientText.size(), code);
        if (error == std::errc() && end != first && code >= 0) {
            return code;
        }
    }
    return std::nullopt;
}

ConnectFailure ClassifyConnectFailure(const ConnectObservation& seen)
{
    if (!seen.settingsFault.empty()) {
        return ConnectFailure::Settings;
    }
    if (seen.resolveError != 0) {
        return seen.resolveError == EAI_AGAIN || seen.resolveError == EAI_NONAME ||
                       seen.resolveError == EAI_FAIL
#ifdef EAI_NODATA
                       || seen.resolveError == EAI_NODATA
#endif
                   ? ConnectFailure::NameResolution
                   : ConnectFailure::Other;
    }
    switch (seen.connectErrno) {
    case 0:
        break;
    case ECONNREFUSED:
        return ConnectFailure::Refused;
    case ETIMEDOUT:
    case EHOSTUNREACH:
    case ENETUNREACH:
    case EHOSTDOWN:
    case ENETDOWN:
        return ConnectFailure::Unreachable;
    default:
        return ConnectFailure::Other;
    }
    for (const std::string& text : seen.tlsErrors) {
        if (const auto kind = FromTlsText(text); kind == ConnectFailure::KeyUnreadable) {
            return *kind;
        }
    }
    if (seen.verifyResult) {
        if (const auto kind = FromVerify(*seen.verifyResult)) {
            return *kind;
        }
    }
    for (const std::string& text : seen.tlsErrors) {
        if (const auto kind = FromTlsText(text)) {
            return *kind;
        }
    }
    if (seen.mqttReason && NotAuthorisedCode(*seen.mqttReason)) {
        return ConnectFailure::NotAuthorised;
    }
    const std::string& client = seen.clientText;
    if (Contains(client, "Not authorized") || Contains(client, "not authorised") ||
        Contains(client, "Bad user name or password") || Contains(client, "Bad username")) {
        return ConnectFailure::NotAuthorised;
    }
    if (!seen.tlsErrors.empty() || !client.empty() || seen.mqttReason) {
        return ConnectFailure::Other;
    }
    return ConnectFailure::None;
}

std::string ConnectFailureDetail(const ConnectObservation& seen)
{
    if (!seen.settingsFault.empty()) {
        return seen.settingsFault;
    }
    if (seen.resolveError != 0) {
        return gai_strerror(seen.resolveError);
    }
    if (seen.connectErrno != 0) {
        return std::strerror(seen.connectErrno);
    }
    if (seen.verifyResult && *seen.verifyResult != X509_V_OK) {
        return X509_verify_cert_error_string(*seen.verifyResult);
    }
    if (!seen.tlsErrors.empty()) {
        return seen.tlsErrors.back();
    }
    if (!seen.clientText.empty()) {
        return seen.clientText;
    }
    if (seen.mqttReason) {
        return "the broker's reason code " + std::to_string(*seen.mqttReason);
    }
    return {};
}

} // namespace ostrell::site_console
