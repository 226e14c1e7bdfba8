// A whole diagnosis in one call, for the window: the host's interfaces, the
// findings on them, one search on every interface at once through the given
// search function, and the report. Blocks for about one search window; a
// stop ends the search within about 100 ms.
#pragma once

#include "diagnosis/doctor_report.h"
#include "discovery/search.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace ostrell::diagnosis {

struct DiagnosisHost
{
    std::function<std::vector<platform::HostInterface>()> listInterfaces;
    std::function<HostFindings(std::vector<platform::HostInterface>)> gatherFindings;
    std::function<SearchResult(const SearchRequest&)> search;

    // This machine's interfaces and checks, searching with `search`.
    static DiagnosisHost Real(std::function<SearchResult(const SearchRequest&)> search);
};

// What one search of a diagnosis gave: the devices and the counters, or, when
// it did not run, why (in the words of whoever ran it).
struct DoctorSearchAnswer
{
    std::vector<FoundDevice> devices;
    SearchCounters counters;
    std::optional<std::string> failure;
};
using DoctorSearcher = std::function<DoctorSearchAnswer(const std::string& address)>;

// The search of a diagnosis on the interfaces of `findings`: none when
// another program holds the port (the findings say so), else `searcher` on
// every interface at once (`everyInterface`) or on the one interface's first
// address; the answers counted per interface.
SearchRun RunDoctorSearch(const HostFindings& findings, bool everyInterface,
                          const DoctorSearcher& searcher);

// A searcher over the engine's search function, for `windowMs`, ended early by `stop`.
DoctorSearcher EngineSearcher(std::function<SearchResult(const SearchRequest&)> search,
                              std::uint32_t windowMs, std::stop_token stop);

// Every interface but loopback looked at, one search on all of them.
DoctorReport Diagnose(const DiagnosisHost& host, std::uint32_t windowMs, std::stop_token stop);

} // namespace ostrell::diagnosis
