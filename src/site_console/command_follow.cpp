#include "site_console/command_follow.h"

#include "sites/site_topics.h"

#include <random>

namespace ostrell::site_console {

using sites::AnswerState;

CommandFollow::CommandFollow(std::string console, std::function<std::string()> newId)
    : m_console(std::move(console)), m_newId(std::move(newId))
{}

sites::MqttMessage CommandFollow::Prepare(const std::string& site, sites::SiteCommand& command,
                                          std::uint32_t expiryS, Clock::time_point now)
{
    command.id = m_newId();
    CommandProgress& progress = m_commands[command.id];
    progress.site = site;
    progress.id = command.id;
    progress.confirmS = command.confirmS;
    progress.expiryS = expiryS;
    progress.sentAt = now;
    progress.answerBy = now + std::chrono::seconds(expiryS) + kFirstAnswerGrace;
    sites::MqttMessage message{sites::CommandTopic(site), sites::SiteCommandJson(command), 1,
                               false};
    message.responseTopic = sites::ResponseTopic(site, m_console);
    message.correlationData = command.id;
    message.expiryS = expiryS;
    return message;
}

bool CommandFollow::Take(const std::string& site, const std::string& correlation,
                         const AnswerReport& answer, Clock::time_point now)
{
    const auto found = m_commands.find(correlation);
    // An answer from another site's agent, or naming another command, is
    // not this command's, whatever its correlation says.
    if (found == m_commands.end() || found->second.site != site || answer.id != correlation) {
        return false;
    }
    CommandProgress& progress = found->second;
    if (progress.finished) {
        return true;
    }
    progress.answers.push_back(answer);
    const std::chrono::seconds expiry(progress.expiryS);
    switch (answer.state) {
    case AnswerState::Accepted:
        progress.answerBy = progress.sentAt + expiry + kAnswerGrace;
        break;
    case AnswerState::Sent:
        // A command to several devices is sent device by device: it ends
        // with the answer about the whole of it.
        if (!answer.mac.empty()) {
            progress.answerBy = std::max(progress.answerBy, now + kAnswerGrace);
        } else if (progress.confirmS) {
            progress.answerBy = now + std::chrono::seconds(*progress.confirmS) + kAnswerGrace;
        } else {
            progress.finished = true;
        }
        break;
    case AnswerState::Confirmed:
    case AnswerState::NotConfirmed:
    case AnswerState::Refused:
        if (answer.mac.empty()) {
            progress.finished = true;
        } else {
            progress.answerBy = std::max(progress.answerBy, now + kAnswerGrace);
        }
        break;
    }
    return true;
}

const CommandProgress* CommandFollow::Find(const std::string& id) const
{
    const auto found = m_commands.find(id);
    return found == m_commands.end() ? nullptr : &found->second;
}

FollowState CommandFollow::State(const std::string& id, Clock::time_point now) const
{
    const CommandProgress* progress = Find(id);
    if (progress == nullptr) {
        return FollowState::NoAnswer;
    }
    if (progress->finished) {
        return FollowState::Finished;
    }
    return now < progress->answerBy ? FollowState::Waiting : FollowState::NoAnswer;
}

std::string RandomCommandId()
{
    std::random_device source;
    std::string id;
    constexpr char kHex[] = "0123456789abcdef";
    for (int i = 0; i < 24; ++i) {
        id.push_back(kHex[source() % 16]);
    }
    return id;
}

} // namespace ostrell::site_console
