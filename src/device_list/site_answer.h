// What a site's agent said about one command to one device: told by the
// sites' source as data, worded by the window on its notice line, and kept
// as the device's row mark (SiteAnswer) for as long as it stands: a later
// answer or a new command to the device replaces it, a look takes the
// final ones away.
#pragma once

#include "device_list/device_marks.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace ostrell {

enum class SiteAnswerState
{
    Accepted,
    Sent,
    Confirmed,
    NotConfirmed,
    Refused,
    // The command ended without the agent's word; `reason` says why when
    // the connection to the broker ended meanwhile.
    NoAnswer,
};

struct SiteAnswer
{
    std::string site;
    std::string mac; // as the list shows it
    SiteAnswerState state = SiteAnswerState::Accepted;
    // The agent's reason for a refusal; the connection's end for NoAnswer.
    std::string reason;
    // The command asked the agent to see the change in the device's answers:
    // "sent" is not its last word.
    bool confirming = false;

    friend bool operator==(const SiteAnswer&, const SiteAnswer&) = default;
};

// Whether more is to come from the agent: accepted, or sent and waiting
// for its confirmation.
bool AwaitsMore(const SiteAnswer& answer);

// The answer's words in the current language, UTF-8, as the notice line
// shows them after "MAC (site S): ".
std::string SiteAnswerWords(const SiteAnswer& answer);

// The device's row mark of the answer.
DeviceMark SiteAnswerMark(const SiteAnswer& answer);

// How a SiteAnswer mark reads: the words it fills its text with in the
// current language (the reason isolated as a device text), or in the fixed
// English of the command-line table.
std::string SiteAnswerMarkWords(const DeviceMark& mark);
std::string SiteAnswerMarkEnglish(const DeviceMark& mark);

// What a SiteAnswer mark tells at a glance.
enum class SiteAnswerTone
{
    Waiting,
    Done,
    Failed,
};
SiteAnswerTone ToneOfSiteAnswer(const DeviceMark& mark);

// The standing answer marks of the sites' devices by site and MAC text,
// the window's rather than the list's: they outlast the pictures and a
// spell on a local interface.
class SiteAnswerMarks
{
public:
    // The answer's mark replaces the device's earlier one.
    void Take(const SiteAnswer& answer);
    // A new command to the device: what it said before no longer stands.
    void Forget(std::string_view site, std::string_view mac);
    // A look at the sites `looked` accepts: their final answers go, those
    // still awaiting more stay.
    void ForgetFinal(const std::function<bool(std::string_view site)>& looked);
    // The device's mark, or null.
    const DeviceMark* Find(std::string_view site, std::string_view mac) const;
    bool empty() const { return m_sites.empty(); }

private:
    std::map<std::string, std::map<std::string, DeviceMark, std::less<>>, std::less<>> m_sites;
};

} // namespace ostrell
