#include "addressing/address_rule.h"
#include "addressing/batch_assignment.h"
#include "addressing/batch_plan.h"
#include "device_export/terminal_safe.h"
#include "platform/secure_wipe.h"
#include "sites/command_runner.h"
#include "sites/command_steps.h"

#include <algorithm>
#include <set>

namespace ostrell::sites {
namespace {

// Every device of the run, found before anything is sent.
std::vector<DeviceInfo> FindAll(const SiteCommand& command, SegmentLink& link)
{
    // Only the exact texts end the search early, as for one device.
    const SearchResult result =
        link.Search([waiting = std::set<std::string>(command.macs.begin(), command.macs.end())](
                        const FoundDevice& found) mutable {
            waiting.erase(found.device.MacAddress());
            return waiting.empty();
        });
    std::vector<DeviceInfo> devices;
    for (std::size_t i = 0; i < command.macs.size(); ++i) {
        devices.push_back(FindTarget(result, command.macs[i]).device);
        // Spellings that differ only in letter case can reach one device,
        // which would then take two addresses of the run.
        for (std::size_t k = 0; k < i; ++k) {
            if (devices[k].MacAddress() == devices[i].MacAddress()) {
                throw CommandRefused{"the MAC addresses '" + EscapedDeviceText(command.macs[k]) +
                                     "' and '" + EscapedDeviceText(command.macs[i]) +
                                     "' name the same device; nothing was sent"};
            }
        }
    }
    return devices;
}

BatchAssignment Assignment(const BatchRun& run)
{
    if (!run.begin) {
        return BatchAssignment::Dhcp();
    }
    return BatchAssignment::Addresses(BatchPlan(*ParseInetAddr(*run.begin), run.end), run.gateway);
}

} // namespace

void RunBatchCommand(SiteCommand& command, SegmentLink& link, Clock::time_point deadline,
                     const std::function<Clock::time_point()>& now,
                     const std::function<void(std::chrono::milliseconds)>& pause,
                     const BatchAnswerSink& answer)
{
    platform::WipeOnExit wipe(command.password);
    std::vector<DeviceInfo> devices;
    try {
        devices = FindAll(command, link);
    } catch (const CommandRefused& refusal) {
        answer(AnswerState::Refused, {}, refusal.reason);
        return;
    }
    const BatchAssignment assignment = Assignment(command.batch);
    const std::size_t affected = assignment.DevicesAffected(devices.size());
    const Credentials login{command.user, command.password};
    std::vector<std::string> notSent;
    std::vector<SentChange> sentChanges;
    std::vector<std::string> sentMacs; // as listed, beside sentChanges
    for (std::size_t i = 0; i < devices.size(); ++i) {
        const std::string& listed = command.macs[i];
        if (i >= affected) {
            answer(AnswerState::Refused, listed, "skipped, past the end address");
            continue;
        }
        if (now() > deadline) {
            notSent.push_back(EscapedDeviceText(listed));
            answer(AnswerState::Refused, listed,
                   "the command expired before this device's turn; nothing was sent to it");
            continue;
        }
        DeviceInfo& device = devices[i];
        assignment.ApplyTo(device, i);
        const SendOutcome outcome =
            link.SendSetNetwork(device.MacAddress(), device.NetworkSettings(), login);
        if (outcome.Sent()) {
            sentChanges.push_back(SetNetworkChange(device));
            sentMacs.push_back(listed);
            answer(AnswerState::Sent, listed, {});
        } else {
            notSent.push_back(EscapedDeviceText(listed));
            answer(AnswerState::Refused, listed,
                   "could not be sent: " + DescribeSendOutcome(outcome));
        }
        pause(std::chrono::milliseconds(kBatchPauseMs));
    }
    platform::SecureWipe(command.password);

    bool allShown = true;
    if (command.confirmS && !sentChanges.empty()) {
        const std::vector<std::string> waiting =
            WaitForChanges(sentChanges, link, *command.confirmS, now);
        for (std::size_t i = 0; i < sentChanges.size(); ++i) {
            const bool shown = std::ranges::find(waiting, sentChanges[i].mac) == waiting.end();
            allShown = allShown && shown;
            answer(shown ? AnswerState::Confirmed : AnswerState::NotConfirmed, sentMacs[i],
                   shown ? std::string()
                         : "not confirmed within " + std::to_string(*command.confirmS) + " s");
        }
    }
    if (!notSent.empty()) {
        std::string list;
        for (const std::string& mac : notSent) {
            list += (list.empty() ? "" : ", ") + mac;
        }
        answer(AnswerState::Refused, {},
               std::to_string(notSent.size()) + " of " + std::to_string(devices.size()) +
                   " commands could not be sent, to " + list);
    } else if (!command.confirmS || sentChanges.empty()) {
        answer(AnswerState::Sent, {}, {});
    } else {
        answer(allShown ? AnswerState::Confirmed : AnswerState::NotConfirmed, {},
               allShown
                   ? std::string()
                   : "a change did not show within " + std::to_string(*command.confirmS) + " s");
    }
}

} // namespace ostrell::sites
