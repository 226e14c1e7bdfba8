#include "takeover_check.h"

#include "sites/site_topics.h"

#include <condition_variable>
#include <mutex>
#include <nlohmann/json.hpp>

namespace ostrell::agent {

bool IsAnotherAgentsBirth(std::string_view payload, std::string_view ownBirth)
{
    if (payload == ownBirth) {
        return false;
    }
    const nlohmann::json json = nlohmann::json::parse(payload, nullptr, false);
    return json.is_object() && json.value("state", "") == "online";
}

TakeoverLook LookForAnotherAgent(const sites::SessionSettings& settings, const std::string& site,
                                 const std::string& ownBirth, std::chrono::milliseconds look)
{
    std::mutex mutex;
    std::condition_variable seen;
    bool another = false;
    const std::string topic = sites::AgentTopic(site);
    sites::PahoSession session(settings,
                               {[&](const sites::MqttMessage& message) {
                                    if (message.topic != topic ||
                                        !IsAnotherAgentsBirth(message.payload, ownBirth)) {
                                        return;
                                    }
                                    {
                                        const std::lock_guard lock(mutex);
                                        another = true;
                                    }
                                    seen.notify_all();
                                },
                                {}});
    if (!session.Connect().empty()) {
        return TakeoverLook::NoOtherAgent;
    }
    if (!session.Subscribe(topic).empty()) {
        return TakeoverLook::NotAllowed;
    }
    std::unique_lock lock(mutex);
    seen.wait_for(lock, look, [&] { return another; });
    return another ? TakeoverLook::AnotherAgentServes : TakeoverLook::NoOtherAgent;
}

} // namespace ostrell::agent
