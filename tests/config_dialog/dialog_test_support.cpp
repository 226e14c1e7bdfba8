/*
 * Supplies the dialog tests with scripted answers, expected datagrams and a live search. The
 * scripted answers work by installing a process-wide message handler for the object's lifetime.
 * Both expected datagrams start from one zero-filled login block, and the network command then
 * adds the target's settings behind it.
 */
#include "dialog_test_support.h"

#include "discovery/search.h"
#include "lab_support.h"

#include <cstring>

namespace ostrell::test {
namespace {

// Lowest byte first whatever the host's byte order: 0x00030011 is stored as 11 00 03 00.
void PutLe32(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        bytes[offset + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

// Copies no terminator and checks no bound, so the text must fit its field; the zeros already in
// the buffer pad it.
void PutText(std::vector<std::uint8_t>& bytes, std::size_t offset, const std::string& text)
{
    std::memcpy(bytes.data() + offset, text.data(), text.size());
}

std::vector<std::uint8_t> Login(std::size_t size, std::uint32_t command, const std::string& user,
                                const std::string& password, const std::string& mac)
{
    std::vector<std::uint8_t> bytes(size, 0);
    PutText(bytes, 0, "ICCT");
    PutLe32(bytes, 4, command);
    // The length field leaves out the 12 bytes before the user name: 628 for a 640-byte command,
    // 52 for a 64-byte one.
    PutLe32(bytes, 8, static_cast<std::uint32_t>(size - 12));
    PutText(bytes, 12, user);
    PutText(bytes, 28, password);
    PutText(bytes, 44, mac);
    return bytes;
}

} // namespace

ScriptedMessages::ScriptedMessages()
{
    // The handler holds this object's address, so the object can't be copied and must clear the
    // handler when it ends.
    SetMessageHandler([this](QWidget*, const MessageRequest& request) {
        m_shown.push_back(request);
        if (!m_answers.empty()) {
            const MessageAnswer answer = m_answers.front();
            m_answers.pop_front();
            return answer;
        }
        switch (request.kind) {
        case MessageKind::Question:
            return MessageAnswer::No;
        case MessageKind::Information:
            return MessageAnswer::Cancel;
        case MessageKind::Warning:
            break;
        }
        return MessageAnswer::Ok;
    });
}

ScriptedMessages::~ScriptedMessages()
{
    SetMessageHandler({});
}

std::vector<std::uint8_t> ExpectedSetNetwork(const std::string& user, const std::string& password,
                                             const DeviceInfo& target)
{
    std::vector<std::uint8_t> bytes = Login(640, 0x00030011, user, password, target.MacAddress());
    const auto block = target.NetworkSettings();
    // The settings follow the 64-byte login block, which leaves them at most 576 bytes of the 640.
    std::memcpy(bytes.data() + 64, block.data(), block.size());
    return bytes;
}

std::vector<std::uint8_t> ExpectedShortCommand(std::uint32_t command, const std::string& user,
                                               const std::string& password, const std::string& mac)
{
    return Login(64, command, user, password, mac);
}

std::vector<DeviceInfo> SearchSegmentA()
{
    SearchRequest request;
    request.where = InterfaceChoice::Address(LabEnv::AAddress());
    request.windowMs = 600;
    request.recordBound = 512;
    std::vector<DeviceInfo> devices;
    // Only the device itself is kept; where it answered and its MAC conflict flag are dropped.
    for (const FoundDevice& found : SearchDevices(request).devices) {
        devices.push_back(found.device);
    }
    return devices;
}

} // namespace ostrell::test
