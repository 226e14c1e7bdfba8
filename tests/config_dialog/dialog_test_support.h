// Helpers for the configuration dialog tests: a scripted message box, the
// command datagrams as a device should receive them, and a short search.
#pragma once

#include "discovery/device_info.h"
#include "find_child.h"
#include "gui_common/message_box.h"

#include <QString>
#include <QWidget>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace ostrell::test {

// Answers the dialog's message boxes from a queue and remembers each box.
// A box with no answer queued gets its negative answer (OK for a warning).
class ScriptedMessages
{
public:
    ScriptedMessages();
    ~ScriptedMessages();
    ScriptedMessages(const ScriptedMessages&) = delete;
    ScriptedMessages& operator=(const ScriptedMessages&) = delete;

    void Answer(MessageAnswer answer) { m_answers.push_back(answer); }
    const std::vector<MessageRequest>& shown() const { return m_shown; }
    void Clear()
    {
        m_shown.clear();
        m_answers.clear();
    }

private:
    std::deque<MessageAnswer> m_answers;
    std::vector<MessageRequest> m_shown;
};

// The bytes of a command as the wire format defines them, built here
// independently of the program's own builders.
std::vector<std::uint8_t> ExpectedSetNetwork(const std::string& user, const std::string& password,
                                             const DeviceInfo& target);
std::vector<std::uint8_t> ExpectedShortCommand(std::uint32_t command, const std::string& user,
                                               const std::string& password, const std::string& mac);

// One search on the lab's segment A with a short window; the devices in the
// order they answered.
std::vector<DeviceInfo> SearchSegmentA();

} // namespace ostrell::test
