// What the window keeps about the broker its console connects to: the
// address and the three files, as typed. An empty broker means no sites.
#pragma once

#include <QString>

namespace ostrell {

struct SitesSettings
{
    QString broker;
    QString caFile;
    QString certFile;
    QString keyFile;

    bool Configured() const { return !broker.trimmed().isEmpty(); }
    friend bool operator==(const SitesSettings&, const SitesSettings&) = default;
};

} // namespace ostrell
