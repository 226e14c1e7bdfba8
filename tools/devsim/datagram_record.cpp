/*
 * Writes datagrams as JSON lines to a private file and words the matching console line. Both
 * outputs take a verdict reached beforehand and judge nothing themselves. The record keeps the
 * texts as received apart from invalid UTF-8, while the console line escapes the MAC and user name
 * first.
 */
#include "datagram_record.h"

#include <nlohmann/json.hpp>

namespace ostrell::devsim {

std::optional<DatagramRecord> DatagramRecord::Create(const std::string& path, std::string& error)
{
    auto file = platform::PrivateFile::Create(path, error);
    if (!file) {
        error = "record file: " + error;
        return std::nullopt;
    }
    // The constructor is private, so a record object starts out with a file that was created
    // successfully.
    return DatagramRecord(std::move(*file));
}

void DatagramRecord::Append(std::span<const std::uint8_t> datagram, const UdpAddress& from,
                            const Verdict& verdict, std::int64_t elapsedMs)
{
    nlohmann::json line;
    line["kind"] = KindName(verdict.kind);
    line["from"] = from.Text();
    line["size"] = datagram.size();
    line["hex"] = HexText(datagram);
    line["accepted"] = verdict.accepted;
    line["reason"] = verdict.reason;
    line["target_mac"] = verdict.targetMac;
    line["user"] = verdict.userName;
    // These are zero-based positions in the fleet, not MACs or identity numbers.
    line["devices"] = verdict.devices;
    line["time_ms"] = elapsedMs;
    // Texts from the wire need not be UTF-8; replace rather than fail.
    m_file.Write(line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + '\n');
}

std::string HexText(std::span<const std::uint8_t> bytes)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const std::uint8_t byte : bytes) {
        // The high half comes first: 0xA5 gives "a5".
        text.push_back(kDigits[byte >> 4]);
        text.push_back(kDigits[byte & 0x0F]);
    }
    return text;
}

namespace {

// Wire texts can hold anything; keep control bytes off the terminal.
std::string Printable(std::string_view text)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string result;
    for (const char c : text) {
        // Where char is signed, a byte such as 0xC3 would be negative without this cast: it would
        // pass for a control byte and index kDigits out of range.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            result += "\\x";
            result.push_back(kDigits[byte >> 4]);
            result.push_back(kDigits[byte & 0x0F]);
        } else {
            result.push_back(c);
        }
    }
    return result;
}

} // namespace

std::string DescribeDatagram(const UdpAddress& from, const Verdict& verdict)
{
    std::string line = std::string(KindName(verdict.kind)) + " from " + from.Text();
    // Both texts are empty for searches and for datagrams refused before their login was parsed;
    // the line then goes straight from the sender to the outcome.
    if (!verdict.targetMac.empty() || !verdict.userName.empty()) {
        line += " for MAC \"" + Printable(verdict.targetMac) + "\" as user \"" +
                Printable(verdict.userName) + "\"";
    }
    line += verdict.accepted ? ": " : ": refused, ";
    line += verdict.reason;
    return line;
}

} // namespace ostrell::devsim
