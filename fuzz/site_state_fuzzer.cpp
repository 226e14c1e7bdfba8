// The console's reader of what agents publish, on any payload under any of a
// site's topics. Every payload is read or refused with a reason; what is
// read, written again the way an agent writes it, reads back the same; and
// the picture stays consistent whatever it was given.
//
// The first byte picks the topic (agent, a device, events, this console's
// or another's answers, a command, or no site's); the rest is the payload.
#include "fuzz_check.h"
#include "site_console/site_picture.h"
#include "site_console/state_reader.h"
#include "sites/site_command.h"
#include "sites/site_topics.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

using namespace ostrell;
using namespace ostrell::site_console;

namespace {

template <typename Report> const Report* Checked(const std::variant<Report, ReadFault>& read)
{
    if (const auto* fault = std::get_if<ReadFault>(&read)) {
        FUZZ_REQUIRE(!fault->reason.empty());
        return nullptr;
    }
    return &std::get<Report>(read);
}

// A rewritten payload may grow past the bound by its escapes; below it,
// it must read back.
bool WithinBound(const std::string& payload)
{
    return payload.size() <= kMaxStatePayloadBytes;
}

void CheckAgent(std::string_view payload)
{
    const auto read = ReadAgentReport(payload);
    const AgentReport* report = Checked(read);
    if (report == nullptr) {
        return;
    }
    const std::string again =
        report->online ? sites::BirthJson({report->bdSeq, report->version, report->interfaces,
                                           report->everyS, report->started, report->connected})
                       : sites::WillJson(report->bdSeq);
    if (!WithinBound(again)) {
        return;
    }
    const auto reread = ReadAgentReport(again);
    const AgentReport* back = Checked(reread);
    FUZZ_REQUIRE(back != nullptr);
    FUZZ_REQUIRE(back->online == report->online && back->bdSeq == report->bdSeq);
    FUZZ_REQUIRE(back->version == report->version && back->interfaces == report->interfaces);
    FUZZ_REQUIRE(back->started == report->started && back->connected == report->connected);
}

void CheckDevice(std::string_view payload)
{
    const auto read = ReadDeviceState(payload);
    const sites::DeviceState* state = Checked(read);
    if (state == nullptr) {
        return;
    }
    FUZZ_REQUIRE(!state->record.mac.empty());
    const std::string again = sites::DeviceStateJson(*state);
    if (!WithinBound(again)) {
        return;
    }
    const auto reread = ReadDeviceState(again);
    const sites::DeviceState* back = Checked(reread);
    FUZZ_REQUIRE(back != nullptr);
    FUZZ_REQUIRE(back->record == state->record);
    FUZZ_REQUIRE(back->present == state->present && back->firstSeen == state->firstSeen &&
                 back->lastSeen == state->lastSeen);
}

void CheckEvent(std::string_view payload)
{
    const auto read = ReadEventReport(payload);
    const EventReport* report = Checked(read);
    if (report == nullptr) {
        return;
    }
    FUZZ_REQUIRE((report->event.kind == WatchEventKind::Changed) != report->event.changes.empty());
    const std::string again = sites::EventJson(report->seq, report->time, report->event);
    if (!WithinBound(again)) {
        return;
    }
    const auto reread = ReadEventReport(again);
    const EventReport* back = Checked(reread);
    FUZZ_REQUIRE(back != nullptr);
    FUZZ_REQUIRE(back->seq == report->seq && back->time == report->time);
    FUZZ_REQUIRE(back->event.kind == report->event.kind);
    FUZZ_REQUIRE(back->event.device == report->event.device);
    FUZZ_REQUIRE(back->event.changes == report->event.changes);
}

void CheckAnswer(std::string_view payload)
{
    const auto read = ReadAnswerReport(payload);
    const AnswerReport* report = Checked(read);
    if (report == nullptr) {
        return;
    }
    FUZZ_REQUIRE(report->id.size() <= sites::kMaxCommandIdBytes);
    const auto reread =
        ReadAnswerReport(sites::AnswerJson(report->id, report->state, report->reason));
    const AnswerReport* back = Checked(reread);
    FUZZ_REQUIRE(back != nullptr);
    FUZZ_REQUIRE(back->id == report->id && back->state == report->state &&
                 back->reason == report->reason);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    const std::string payload(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::array<std::string, 7> topics = {
        sites::AgentTopic("north"),
        sites::DeviceTopic("north", "00:11:22:33:44:55"),
        sites::EventsTopic("north"),
        sites::ResponseTopic("north", "desk"),
        sites::ResponseTopic("north", "other"),
        sites::CommandTopic("north"),
        "elsewhere/north/agent",
    };
    const std::string& topic = topics[data[0] % topics.size()];
    CheckAgent(payload);
    CheckDevice(payload);
    CheckEvent(payload);
    CheckAnswer(payload);

    SitePicture picture("desk");
    const Taken taken = picture.Take({topic, payload, 1, true});
    FUZZ_REQUIRE((taken.kind == Taken::Kind::Ignored) != taken.why.empty());
    // Only a site's own agent and device topics change the picture.
    const bool changes = taken.kind == Taken::Kind::Agent || taken.kind == Taken::Kind::Device;
    FUZZ_REQUIRE(picture.Sites().empty() != changes);
    for (const auto& [site, view] : picture.Sites()) {
        FUZZ_REQUIRE(site == "north");
        FUZZ_REQUIRE(view.Present() + view.Absent() == view.devices.size());
        for (const auto& [mac, known] : view.devices) {
            FUZZ_REQUIRE(mac == known.state.record.mac);
        }
    }
    FUZZ_REQUIRE(taken.kind != Taken::Kind::Answer || topic == topics[3]);
    return 0;
}
