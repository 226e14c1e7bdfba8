// The window's services for benchmarks on the offscreen platform: a search
// that finds nothing, and no desktop, dialog or cache behind the rest.
#pragma once

#include "discovery/search.h"
#include "main_window/vandrel_dlg.h"

#include <QUrl>
#include <string>
#include <vector>

namespace ostrell::bench {

inline CVandrelDlg::Services StandInWindowServices()
{
    CVandrelDlg::Services services;
    services.search = [](const SearchRequest&) { return SearchResult{{SearchEnd::NoDevice}}; };
    services.flushNeighbourCache = [](const std::string&) {};
    services.interfaceAddresses = [] { return std::vector<std::string>{"198.18.1.1"}; };
    services.openUrl = [](const QUrl&) {};
    services.runModifyDialog = [](std::vector<DeviceInfo>, std::vector<HeldAddress>, QWidget*) {
        return std::vector<SentChange>{};
    };
    return services;
}

} // namespace ostrell::bench
