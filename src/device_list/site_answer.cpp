#include "device_list/site_answer.h"

#include "discovery/device_text.h"
#include "i18n/lang.h"
#include "i18n/lang_args.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace ostrell {
namespace {

// How each answer is kept in its mark (the mark's first argument), worded
// in the language tables and in the command-line table. A sent change
// still waiting for its confirmation reads apart from a plain "sent".
struct AnswerShown
{
    std::string_view token;
    SiteAnswerTone tone;
    std::u16string_view key;
    std::string_view english;
};

constexpr std::array kShown{
    AnswerShown{"accepted", SiteAnswerTone::Waiting, u"IDS_SITE_ANSWER_ACCEPTED", "accepted"},
    AnswerShown{"sent", SiteAnswerTone::Done, u"IDS_SITE_ANSWER_SENT", "sent"},
    AnswerShown{"waiting", SiteAnswerTone::Waiting, u"IDS_SITE_ANSWER_WAITING",
                "sent; waiting for the agent to see the change in the device's answers"},
    AnswerShown{"confirmed", SiteAnswerTone::Done, u"IDS_SITE_ANSWER_CONFIRMED", "confirmed"},
    AnswerShown{"not-confirmed", SiteAnswerTone::Failed, u"IDS_SITE_ANSWER_NOT_CONFIRMED",
                "not confirmed"},
    AnswerShown{"refused", SiteAnswerTone::Failed, u"IDS_SITE_ANSWER_REFUSED", "refused: %1"},
    AnswerShown{"no-answer", SiteAnswerTone::Failed, u"IDS_SITE_ANSWER_NONE",
                "no answer from the agent"},
};

const AnswerShown& ShownOf(std::string_view token)
{
    const auto found =
        std::find_if(kShown.begin(), kShown.end(),
                     [token](const AnswerShown& shown) { return shown.token == token; });
    // A mark is only ever made from an answer: an unknown token is no answer.
    return found == kShown.end() ? kShown.back() : *found;
}

std::string_view TokenOf(const SiteAnswer& answer)
{
    switch (answer.state) {
    case SiteAnswerState::Accepted:
        return "accepted";
    case SiteAnswerState::Sent:
        return answer.confirming ? "waiting" : "sent";
    case SiteAnswerState::Confirmed:
        return "confirmed";
    case SiteAnswerState::NotConfirmed:
        return "not-confirmed";
    case SiteAnswerState::Refused:
        return "refused";
    case SiteAnswerState::NoAnswer:
        break;
    }
    return "no-answer";
}

std::string Argument(const DeviceMark& mark, std::size_t i)
{
    return i < mark.arguments.size() ? mark.arguments[i] : std::string();
}

// A refusal names its reason; an answer that never came names the
// connection's end when there was one, in place of the usual words.
std::string Worded(const AnswerShown& shown, std::string_view text, const std::string& reason)
{
    if (shown.token == "no-answer" && !reason.empty()) {
        return reason;
    }
    return FillArgs(text, {reason});
}

} // namespace

bool AwaitsMore(const SiteAnswer& answer)
{
    return ShownOf(TokenOf(answer)).tone == SiteAnswerTone::Waiting;
}

std::string SiteAnswerWords(const SiteAnswer& answer)
{
    // The notice line says "sent" whether or not a confirmation follows.
    const AnswerShown& shown =
        ShownOf(answer.state == SiteAnswerState::Sent ? "sent" : TokenOf(answer));
    return Worded(shown, LangTextUtf8(shown.key), answer.reason);
}

DeviceMark SiteAnswerMark(const SiteAnswer& answer)
{
    DeviceMark mark{MarkKind::SiteAnswer, {std::string(TokenOf(answer))}};
    if (!answer.reason.empty()) {
        mark.arguments.push_back(answer.reason);
    }
    return mark;
}

std::string SiteAnswerMarkWords(const DeviceMark& mark)
{
    const AnswerShown& shown = ShownOf(Argument(mark, 0));
    return Worded(shown, LangTextUtf8(shown.key), IsolatedDeviceText(Argument(mark, 1)));
}

std::string SiteAnswerMarkEnglish(const DeviceMark& mark)
{
    const AnswerShown& shown = ShownOf(Argument(mark, 0));
    return Worded(shown, shown.english, Argument(mark, 1));
}

SiteAnswerTone ToneOfSiteAnswer(const DeviceMark& mark)
{
    return ShownOf(Argument(mark, 0)).tone;
}

void SiteAnswerMarks::Take(const SiteAnswer& answer)
{
    auto site = m_sites.find(answer.site);
    if (site == m_sites.end()) {
        site = m_sites.emplace(answer.site, std::map<std::string, DeviceMark, std::less<>>{}).first;
    }
    site->second.insert_or_assign(answer.mac, SiteAnswerMark(answer));
}

void SiteAnswerMarks::Forget(std::string_view site, std::string_view mac)
{
    const auto found = m_sites.find(site);
    if (found == m_sites.end()) {
        return;
    }
    if (const auto device = found->second.find(mac); device != found->second.end()) {
        found->second.erase(device);
    }
    if (found->second.empty()) {
        m_sites.erase(found);
    }
}

void SiteAnswerMarks::ForgetFinal(const std::function<bool(std::string_view site)>& looked)
{
    for (auto site = m_sites.begin(); site != m_sites.end();) {
        if (looked(site->first)) {
            std::erase_if(site->second, [](const auto& device) {
                return ToneOfSiteAnswer(device.second) != SiteAnswerTone::Waiting;
            });
        }
        site = site->second.empty() ? m_sites.erase(site) : std::next(site);
    }
}

const DeviceMark* SiteAnswerMarks::Find(std::string_view site, std::string_view mac) const
{
    const auto found = m_sites.find(site);
    if (found == m_sites.end()) {
        return nullptr;
    }
    const auto device = found->second.find(mac);
    return device == found->second.end() ? nullptr : &device->second;
}

} // namespace ostrell
