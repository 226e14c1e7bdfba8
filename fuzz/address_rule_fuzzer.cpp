// The address rule against the C library on the same text: ParseInetAddr must
// accept exactly what inet_aton accepts, with the same value, and
// IsValidAddress must agree with inet_addr's error value. The library reads
// the text as a C string, so it sees the input up to its first NUL, as the
// rule does.
#include "addressing/address_rule.h"
#include "fuzz_check.h"
#include "platform/ipv4_text.h"

#include <arpa/inet.h>
#include <cstddef>
#include <cstdint>
#include <netinet/in.h>
#include <string>
#include <string_view>

using namespace ostrell;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string cText(text.substr(0, text.find('\0')));

    in_addr systemAddress{};
    const bool systemAccepts = inet_aton(cText.c_str(), &systemAddress) != 0;
    const std::optional<std::uint32_t> ours = ParseInetAddr(text);
    FUZZ_REQUIRE(ours.has_value() == systemAccepts);
    if (ours) {
        FUZZ_REQUIRE(*ours == ntohl(systemAddress.s_addr));
    }

    const bool systemValid = inet_addr(cText.c_str()) != INADDR_NONE;
    FUZZ_REQUIRE(IsValidAddress(text) == systemValid);

    // The platform's own reading of socket addresses says the same.
    FUZZ_REQUIRE(platform::ParseIpv4Text(cText) == ours);
    return 0;
}
