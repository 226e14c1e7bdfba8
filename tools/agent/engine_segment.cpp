/*
 * Puts the engine's free functions behind the SegmentLink interface, so its users need not know
 * the engine. A search is built from the stored interface word and can be ended early by the
 * caller's check through a stop token; the three sends pass straight through. The class is local
 * to this file and is reached through MakeEngineSegment.
 */
#include "engine_segment.h"

#include <stop_token>

namespace ostrell::agent {
namespace {

class EngineSegment final : public sites::SegmentLink
{
public:
    explicit EngineSegment(std::string interfaceWord) : m_interfaceWord(std::move(interfaceWord)) {}

    SearchResult Search(std::function<bool(const FoundDevice&)> endsSearch) override
    {
        SearchRequest request;
        request.where = InterfaceChoice::FromWord(m_interfaceWord);
        std::stop_source stop;
        request.stop = stop.get_token();
        // An empty function leaves the callback unset, and the search is then not stopped from
        // here. The callback refers to `stop` in this frame, so it must not run once SearchDevices
        // has returned.
        if (endsSearch) {
            // On the engine's receive thread: the check touches only its own copy.
            request.onKept = [&stop, endsSearch](const DeviceInfo& device,
                                                 const ReplyArrival& arrival) mutable {
                if (endsSearch(FoundDevice{device, arrival, false})) {
                    stop.request_stop();
                }
            };
        }
        return SearchDevices(request);
    }

    SendOutcome SendSetNetwork(std::string_view mac,
                               std::span<const std::uint8_t, kNetworkSettingsSize> settings,
                               const Credentials& credentials) override
    {
        // The namespace is spelled out because the plain name would find this member function
        // first.
        return ostrell::SendSetNetwork(mac, settings, credentials);
    }
    SendOutcome SendFactoryReset(std::string_view mac, const Credentials& credentials) override
    {
        return ostrell::SendFactoryReset(mac, credentials);
    }
    SendOutcome SendReboot(std::string_view mac, const Credentials& credentials) override
    {
        return ostrell::SendReboot(mac, credentials);
    }

private:
    std::string m_interfaceWord;
};

} // namespace

std::unique_ptr<sites::SegmentLink> MakeEngineSegment(std::string interfaceWord)
{
    return std::make_unique<EngineSegment>(std::move(interfaceWord));
}

} // namespace ostrell::agent
