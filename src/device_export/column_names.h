// The names of the list's fields in CSV headers and JSON keys: one copy for
// the export and for what reads an exported list back (a site plan).
#pragma once

#include <string_view>

namespace ostrell::column_name {

inline constexpr std::string_view kName = "name";
inline constexpr std::string_view kModel = "model";
inline constexpr std::string_view kSerial = "serial";
inline constexpr std::string_view kFirmware = "firmware";
inline constexpr std::string_view kDhcp = "dhcp";
inline constexpr std::string_view kIp = "ip";
inline constexpr std::string_view kMask = "mask";
inline constexpr std::string_view kGateway = "gateway";
inline constexpr std::string_view kDns1 = "dns1";
inline constexpr std::string_view kDns2 = "dns2";
inline constexpr std::string_view kMac = "mac";
inline constexpr std::string_view kWebPort = "web_port";
inline constexpr std::string_view kDataPort = "data_port";
inline constexpr std::string_view kReleaseDate = "release_date";
inline constexpr std::string_view kActivated = "activated";
inline constexpr std::string_view kInterface = "interface";
inline constexpr std::string_view kSameSubnet = "same_subnet";
inline constexpr std::string_view kIpConflict = "ip_conflict";
inline constexpr std::string_view kMacConflict = "mac_conflict";

} // namespace ostrell::column_name
