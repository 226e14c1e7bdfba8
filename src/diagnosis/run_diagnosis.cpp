#include "diagnosis/run_diagnosis.h"

#include "diagnosis/doctor_search.h"
#include "host_check/host_interfaces.h"

namespace ostrell::diagnosis {

DiagnosisHost DiagnosisHost::Real(std::function<SearchResult(const SearchRequest&)> search)
{
    return {platform::ListHostInterfaces, GatherHostFindings, std::move(search)};
}

SearchRun RunDoctorSearch(const HostFindings& findings, bool everyInterface,
                          const DoctorSearcher& searcher)
{
    SearchRun run;
    // Sized before the early returns, so a run that never started still has one default entry per
    // interface, in the order of the findings.
    run.interfaces.resize(findings.interfaces.size());
    if (!findings.portBind.bound &&
        findings.portBind.errorKind == platform::UdpSocket::ErrorKind::AddressInUse) {
        // The failure text stays empty here: the findings already carry the reason, and the
        // verdict reads it from them.
        return run;
    }
    const std::string address = DoctorSearchAddress(findings, everyInterface);
    if (address.empty()) {
        run.failure = "no interface looked at is up with a link and an IPv4 address";
        return run;
    }
    DoctorSearchAnswer answer = searcher(address);
    // Taken before the failure check, so a failed search still hands on what the engine counted.
    run.counters = std::move(answer.counters);
    if (answer.failure) {
        run.failure = std::move(*answer.failure);
        return run;
    }
    run.started = true;
    std::vector<ReplyArrival> arrivals;
    for (const FoundDevice& device : answer.devices) {
        arrivals.push_back(device.arrival);
    }
    // This replaces the whole vector, so the engine's counters can only be added after it.
    run.interfaces = CountAnswers(findings, address, arrivals, answer.devices.size());
    AddCounters(findings, run.counters, run.interfaces);
    return run;
}

DoctorSearcher EngineSearcher(std::function<SearchResult(const SearchRequest&)> search,
                              std::uint32_t windowMs, std::stop_token stop)
{
    return [search = std::move(search), windowMs,
            stop = std::move(stop)](const std::string& address) -> DoctorSearchAnswer {
        SearchRequest request;
        request.where = InterfaceChoice::FromWord(address);
        request.windowMs = windowMs;
        // The token is copied, not moved, so the searcher can be called more than once.
        request.stop = stop;
        SearchResult result = search(request);
        if (!result.outcome.Ran()) {
            return {{}, std::move(result.counters), DescribeSearchOutcome(result.outcome)};
        }
        return {std::move(result.devices), std::move(result.counters), std::nullopt};
    };
}

DoctorReport Diagnose(const DiagnosisHost& host, std::uint32_t windowMs, std::stop_token stop)
{
    HostFindings findings = host.gatherFindings(host.listInterfaces());
    // The search only reads the findings and has finished before the next statement moves them
    // into the report.
    SearchRun search =
        RunDoctorSearch(findings, true, EngineSearcher(host.search, windowMs, std::move(stop)));
    return MakeDoctorReport(std::move(findings), std::move(search));
}

} // namespace ostrell::diagnosis
