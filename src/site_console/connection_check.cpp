#include "site_console/connection_check.h"

#include "platform/ipv4_text.h"
#include "site_console/certificate_name.h"
#include "site_console/console_session.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <netdb.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace ostrell::site_console {
namespace {

using namespace std::chrono_literals;

// After a handshake that went through, the broker may still refuse the
// certificate (TLS 1.3 sends that alert after the client finished); this
// long a quiet line means it took it.
constexpr auto kAlertWait = 500ms;

struct AddressFree
{
    void operator()(addrinfo* list) const { freeaddrinfo(list); }
};
struct ContextFree
{
    void operator()(SSL_CTX* context) const { SSL_CTX_free(context); }
};
struct SslFree
{
    void operator()(SSL* ssl) const { SSL_free(ssl); }
};

class Socket
{
public:
    explicit Socket(int fd) : m_fd(fd) {}
    ~Socket()
    {
        if (m_fd >= 0) {
            close(m_fd);
        }
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

void TakeTlsErrors(ConnectObservation& seen)
{
    while (const unsigned long code = ERR_get_error()) {
        char text[256];
        ERR_error_string_n(code, text, sizeof text);
        seen.tlsErrors.emplace_back(text);
    }
}

// The passphrase for an encrypted key, never a prompt on a terminal.
int GivePassword(char* buffer, int size, int /*rwflag*/, void* user)
{
    const std::string& password = *static_cast<const std::string*>(user);
    if (password.empty() || password.size() > static_cast<std::size_t>(size)) {
        return 0;
    }
    std::memcpy(buffer, password.data(), password.size());
    return static_cast<int>(password.size());
}

void SetTimeouts(int fd, std::chrono::milliseconds limit)
{
    timeval value{};
    value.tv_sec = static_cast<time_t>(limit.count() / 1000);
    value.tv_usec = static_cast<suseconds_t>((limit.count() % 1000) * 1000);
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &value, sizeof value);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &value, sizeof value);
}

// poll() on one descriptor for up to `timeout`, in slices so that a stop
// is seen within one; what the last poll gave (0 when the time or the stop
// ended the wait).
int PollUntil(pollfd& wait, std::chrono::milliseconds timeout, std::stop_token stop)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!stop.stop_requested()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return 0;
        }
        const int ready =
            poll(&wait, 1, static_cast<int>(std::min(left, sites::kStopLook).count()));
        if (ready != 0) {
            return ready;
        }
    }
    return 0;
}

// A connection to the first address that takes one within `timeout`; -1
// with seen.connectErrno set when none did.
int ConnectTcp(const addrinfo* list, std::chrono::seconds timeout, std::stop_token stop,
               ConnectObservation& seen)
{
    for (const addrinfo* a = list; a != nullptr; a = a->ai_next) {
        const int fd = socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) {
            seen.connectErrno = errno;
            continue;
        }
        Socket socket(fd);
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
        int error = 0;
        if (connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
            error = errno;
            if (error == EINPROGRESS) {
                pollfd wait{fd, POLLOUT, 0};
                const int ready = PollUntil(wait, timeout, stop);
                socklen_t length = sizeof error;
                if (stop.stop_requested()) {
                    return -1;
                }
                if (ready <= 0) {
                    error = ETIMEDOUT;
                } else if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) {
                    error = errno;
                }
            }
        }
        if (error == 0) {
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
            seen.connectErrno = 0;
            return dup(fd);
        }
        seen.connectErrno = error;
    }
    return -1;
}

void CheckTls(int fd, const sites::BrokerUrl& broker, const sites::TlsFiles& tls,
              std::chrono::seconds timeout, std::stop_token stop, ConnectObservation& seen)
{
    ERR_clear_error();
    const std::unique_ptr<SSL_CTX, ContextFree> context(SSL_CTX_new(TLS_client_method()));
    if (!context) {
        TakeTlsErrors(seen);
        return;
    }
    SSL_CTX* ctx = context.get();
    if (SSL_CTX_load_verify_locations(ctx, tls.caFile.c_str(), nullptr) != 1) {
        seen.settingsFault = "the CA file " + tls.caFile + " cannot be read as certificates";
        return;
    }
    if (SSL_CTX_use_certificate_chain_file(ctx, tls.certFile.c_str()) != 1) {
        seen.settingsFault = "the certificate " + tls.certFile + " cannot be read";
        return;
    }
    std::string password = tls.keyPassword;
    SSL_CTX_set_default_passwd_cb(ctx, GivePassword);
    SSL_CTX_set_default_passwd_cb_userdata(ctx, &password);
    if (SSL_CTX_use_PrivateKey_file(ctx, tls.keyFile.c_str(), SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_check_private_key(ctx) != 1) {
        TakeTlsErrors(seen);
        if (seen.tlsErrors.empty()) {
            seen.tlsErrors.emplace_back("bad decrypt");
        }
        return;
    }
    SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER, nullptr);
    const std::unique_ptr<SSL, SslFree> connection(SSL_new(ctx));
    SSL* ssl = connection.get();
    if (platform::ParseIpv4Text(broker.host) || broker.host.find(':') != std::string::npos) {
        std::string ip = broker.host;
        if (ip.starts_with('[') && ip.ends_with(']')) {
            ip = ip.substr(1, ip.size() - 2);
        }
        X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl), ip.c_str());
    } else {
        SSL_set_tlsext_host_name(ssl, broker.host.c_str());
        SSL_set1_host(ssl, broker.host.c_str());
    }
    SSL_set_fd(ssl, fd);
    // The handshake on a socket that does not block, each wait a poll that
    // sees a stop: a broker that never answers must not hold a closing
    // dialog or window for the whole timeout.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    const auto end = std::chrono::steady_clock::now() + timeout;
    int done = 0;
    while ((done = SSL_connect(ssl)) != 1) {
        const int want = SSL_get_error(ssl, done);
        if (want != SSL_ERROR_WANT_READ && want != SSL_ERROR_WANT_WRITE) {
            break;
        }
        pollfd wait{fd, static_cast<short>(want == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT), 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        if (PollUntil(wait, std::max(left, std::chrono::milliseconds(0)), stop) <= 0) {
            if (stop.stop_requested()) {
                return;
            }
            errno = ETIMEDOUT;
            break;
        }
    }
    const int handshakeErrno = errno;
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    seen.verifyResult = SSL_get_verify_result(ssl);
    if (done != 1) {
        TakeTlsErrors(seen);
        if (seen.tlsErrors.empty() && *seen.verifyResult == X509_V_OK) {
            seen.connectErrno = handshakeErrno != 0 ? handshakeErrno : ECONNRESET;
        }
        return;
    }
    SetTimeouts(fd, kAlertWait);
    char byte = 0;
    if (SSL_read(ssl, &byte, 1) <= 0 && SSL_get_error(ssl, 0) == SSL_ERROR_SSL) {
        TakeTlsErrors(seen);
    }
    ERR_clear_error();
    SSL_shutdown(ssl);
}

// A check its stop ended: no word on the broker, the caller is going away.
ConnectionCheck& Stopped(ConnectionCheck& check)
{
    check.failure = ConnectFailure::Other;
    check.seen.clientText = std::string(sites::kConnectStopped);
    return check;
}

} // namespace

ConnectionCheck CheckConnection(const sites::BrokerUrl& broker, const sites::TlsFiles& tls,
                                std::chrono::seconds timeout, std::stop_token stop)
{
    ConnectionCheck check;
    ConnectObservation& seen = check.seen;
    const auto finish = [&check]() -> ConnectionCheck& {
        check.failure = ClassifyConnectFailure(check.seen);
        return check;
    };
    if (tls.certFile.empty() || tls.keyFile.empty() || (broker.tls && tls.caFile.empty())) {
        seen.settingsFault = "a console needs the CA, its certificate and its key";
        return finish();
    }
    auto name = ConsoleNameOfCertificate(tls.certFile);
    if (const auto* fault = std::get_if<CertificateFault>(&name)) {
        seen.settingsFault = fault->reason;
        return finish();
    }
    check.consoleName = std::get<std::string>(name);

    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    std::string host = broker.host;
    if (host.starts_with('[') && host.ends_with(']')) {
        host = host.substr(1, host.size() - 2);
    }
    seen.resolveError =
        getaddrinfo(host.c_str(), std::to_string(broker.port).c_str(), &hints, &found);
    const std::unique_ptr<addrinfo, AddressFree> addresses(found);
    if (seen.resolveError != 0) {
        return finish();
    }
    {
        const Socket socket(ConnectTcp(addresses.get(), timeout, stop, seen));
        if (stop.stop_requested()) {
            return Stopped(check);
        }
        if (socket.fd() < 0) {
            return finish();
        }
        if (broker.tls) {
            CheckTls(socket.fd(), broker, tls, timeout, stop, seen);
            if (stop.stop_requested()) {
                return Stopped(check);
            }
            if (ClassifyConnectFailure(seen) != ConnectFailure::None) {
                return finish();
            }
        }
    }

    ConsoleSettings settings;
    settings.broker = broker;
    settings.tls = tls;
    settings.name = check.consoleName;
    settings.connectTimeout = timeout;
    ConsoleSession session(std::move(settings));
    seen.clientText = session.Connect(stop);
    if (stop.stop_requested()) {
        return Stopped(check);
    }
    if (!seen.clientText.empty()) {
        seen.mqttReason = ReasonCodeIn(seen.clientText);
    }
    return finish();
}

} // namespace ostrell::site_console
