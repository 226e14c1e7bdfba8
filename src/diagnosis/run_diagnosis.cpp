#include "diagnosis/run_diagnosis.h"

#include "diagnosis/doctor_search.h"
#include "platform/host_interfaces.h"

namespace ostrell::diagnosis {

DiagnosisHost DiagnosisHost::Real(std::function<SearchResult(const SearchRequest&)> search)
{
    return {platform::ListHostInterfaces, GatherHostFindings, std::move(search)};
}

SearchRun RunDoctorSearch(const HostFindings& findings, bool everyInterface,
                          const std::function<SearchResult(const SearchRequest&)>& search,
                          std::uint32_t windowMs, std::stop_token stop)
{
    SearchRun run;
    run.interfaces.resize(findings.interfaces.size());
    if (!findings.portBind.bound &&
        findings.portBind.errorKind == platform::UdpSocket::ErrorKind::AddressInUse) {
        return run;
    }
    const std::string address = DoctorSearchAddress(findings, everyInterface);
    if (address.empty()) {
        run.failure = "no interface looked at is up with a link and an IPv4 address";
        return run;
    }
    SearchRequest request;
    request.where = InterfaceChoice::FromWord(address);
    request.windowMs = windowMs;
    request.stop = std::move(stop);
    SearchResult result = search(request);
    run.counters = std::move(result.counters);
    if (!result.outcome.Ran()) {
        run.failure = DescribeSearchOutcome(result.outcome);
        return run;
    }
    run.started = true;
    std::vector<ReplyArrival> arrivals;
    for (const FoundDevice& device : result.devices) {
        arrivals.push_back(device.arrival);
    }
    run.interfaces = CountAnswers(findings, address, arrivals, result.devices.size());
    AddCounters(findings, run.counters, run.interfaces);
    return run;
}

DoctorReport Diagnose(const DiagnosisHost& host, std::uint32_t windowMs, std::stop_token stop)
{
    HostFindings findings = host.gatherFindings(host.listInterfaces());
    SearchRun search = RunDoctorSearch(findings, true, host.search, windowMs, std::move(stop));
    return MakeDoctorReport(std::move(findings), std::move(search));
}

} // namespace ostrell::diagnosis
