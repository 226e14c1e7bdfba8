#include "site_console/certificate_name.h"

#include "sites/site_topics.h"

#include <cstdio>
#include <memory>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <string_view>

namespace ostrell::site_console {
namespace {

constexpr std::string_view kConsolePrefix = "console-";

struct FileCloser
{
    void operator()(std::FILE* file) const { std::fclose(file); }
};
struct CertificateFree
{
    void operator()(X509* certificate) const { X509_free(certificate); }
};
struct OpensslFree
{
    void operator()(unsigned char* text) const { OPENSSL_free(text); }
};

} // namespace

std::variant<std::string, CertificateFault> ConsoleNameOfCertificate(const std::string& path)
{
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "r"));
    if (!file) {
        return CertificateFault{"the certificate " + path + " cannot be read"};
    }
    const std::unique_ptr<X509, CertificateFree> certificate(
        PEM_read_X509(file.get(), nullptr, nullptr, nullptr));
    if (!certificate) {
        return CertificateFault{"the certificate " + path + " is not a PEM certificate"};
    }
    X509_NAME* subject = X509_get_subject_name(certificate.get());
    const int index = X509_NAME_get_index_by_NID(subject, NID_commonName, -1);
    if (index < 0) {
        return CertificateFault{"the certificate " + path + " has no common name"};
    }
    unsigned char* raw = nullptr;
    const int length =
        ASN1_STRING_to_UTF8(&raw, X509_NAME_ENTRY_get_data(X509_NAME_get_entry(subject, index)));
    const std::unique_ptr<unsigned char, OpensslFree> text(raw);
    if (length < 0) {
        return CertificateFault{"the certificate " + path + " has an unreadable common name"};
    }
    const std::string commonName(reinterpret_cast<const char*>(raw),
                                 static_cast<std::size_t>(length));
    if (!commonName.starts_with(kConsolePrefix)) {
        return CertificateFault{"the certificate " + path + " is not a console's (its name is '" +
                                commonName + "', a console's is console-NAME)"};
    }
    std::string name = commonName.substr(kConsolePrefix.size());
    if (const auto fault = sites::NameFault(name)) {
        return CertificateFault{"the console name in " + path + " " + *fault};
    }
    return name;
}

} // namespace ostrell::site_console
