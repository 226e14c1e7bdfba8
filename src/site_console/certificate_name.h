// Which console a certificate belongs to. The broker takes a client
// certificate's common name as the user name, and a console's is
// "console-NAME": its answers come on ostrell/v1/<site>/response/NAME, which
// its ACL lets it read. So the name is read from the certificate itself and
// can never disagree with what the broker allows.
#pragma once

#include <string>
#include <variant>

namespace ostrell::site_console {

struct CertificateFault
{
    std::string reason;
};

std::variant<std::string, CertificateFault> ConsoleNameOfCertificate(const std::string& path);

} // namespace ostrell::site_console
