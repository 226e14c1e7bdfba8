#include "host_check/firewall/firewall_chains.h"
#include "host_check/firewall/host_firewall.h"
#include "host_check/firewall/rule_values.h"
#include "platform/win/wide_text.h"

#include <netfw.h>
#include <oleauto.h>
#include <string>
#include <vector>
#include <windows.h>

namespace ostrell::platform {
namespace {

constexpr const char* kWindowsFirewall = "Windows Firewall";
constexpr long kUdp = 17;
constexpr long kAnyProtocol = 256; // NET_FW_IP_PROTOCOL_ANY

// One reference to a COM object, released when it goes.
template <typename T> class ComRef
{
public:
    ComRef() = default;
    ComRef(const ComRef&) = delete;
    ComRef& operator=(const ComRef&) = delete;
    ~ComRef()
    {
        if (m_object != nullptr) {
            m_object->Release();
        }
    }
    T** Out() { return &m_object; }
    T* operator->() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }

private:
    T* m_object = nullptr;
};

class Bstr
{
public:
    Bstr() = default;
    Bstr(const Bstr&) = delete;
    Bstr& operator=(const Bstr&) = delete;
    ~Bstr() { SysFreeString(m_text); }
    BSTR* Out() { return &m_text; }
    std::wstring Wide() const { return m_text != nullptr ? std::wstring(m_text) : std::wstring(); }
    std::string Utf8() const { return Utf8FromWide(m_text); }

private:
    BSTR m_text = nullptr;
};

class Variant
{
public:
    Variant() { VariantInit(&m_value); }
    Variant(const Variant&) = delete;
    Variant& operator=(const Variant&) = delete;
    ~Variant() { VariantClear(&m_value); }
    VARIANT* Get() { return &m_value; }

private:
    VARIANT m_value;
};

// COM on this thread for the reader's lifetime; a thread that already has it
// in another mode keeps it.
class ComSession
{
public:
    ComSession() : m_result(CoInitializeEx(nullptr, COINIT_MULTITHREADED)) {}
    ComSession(const ComSession&) = delete;
    ComSession& operator=(const ComSession&) = delete;
    ~ComSession()
    {
        if (SUCCEEDED(m_result)) {
            CoUninitialize();
        }
    }
    bool Usable() const { return SUCCEEDED(m_result) || m_result == RPC_E_CHANGED_MODE; }

private:
    HRESULT m_result;
};

std::string ProfileName(long profile)
{
    switch (profile) {
    case NET_FW_PROFILE2_DOMAIN:
        return "domain";
    case NET_FW_PROFILE2_PRIVATE:
        return "private";
    default:
        return "public";
    }
}

std::string HresultText(HRESULT result)
{
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08lX", static_cast<unsigned long>(result));
    return hex;
}

// This program's own path, lower case: a rule for a program applies to it alone.
std::wstring OwnProgram()
{
    wchar_t path[MAX_PATH * 2] = {};
    const DWORD length = GetModuleFileNameW(nullptr, path, static_cast<DWORD>(std::size(path)));
    std::wstring own(path, length);
    CharLowerBuffW(own.data(), static_cast<DWORD>(own.size()));
    return own;
}

struct RuleView
{
    std::string name;
    bool blocks = false;
    RuleMatch match = RuleMatch::No;
};

RuleMatch PortsMatch(const std::string& ports, std::uint16_t port)
{
    if (ports.empty() || ports == "*") {
        return RuleMatch::Yes;
    }
    RuleMatch result = RuleMatch::No;
    for (const std::string& word : SplitRuleWords(ports)) {
        if (word == ",") {
            continue;
        }
        const RuleMatch match = PortElementMatch(word, port);
        if (match == RuleMatch::Yes) {
            return match;
        }
        if (match == RuleMatch::Maybe) {
            result = match;
        }
    }
    return result;
}

// Whether an enabled inbound rule of `profile` applies to this program's
// UDP datagrams on `port`.
RuleView ViewRule(INetFwRule* rule, long profile, std::uint16_t port, const std::wstring& own)
{
    RuleView view;
    VARIANT_BOOL enabled = VARIANT_FALSE;
    NET_FW_RULE_DIRECTION direction = NET_FW_RULE_DIR_OUT;
    long profiles = 0;
    long protocol = 0;
    NET_FW_ACTION action = NET_FW_ACTION_ALLOW;
    if (FAILED(rule->get_Enabled(&enabled)) || enabled == VARIANT_FALSE ||
        FAILED(rule->get_Direction(&direction)) || direction != NET_FW_RULE_DIR_IN ||
        FAILED(rule->get_Profiles(&profiles)) || (profiles & profile) == 0 ||
        FAILED(rule->get_Protocol(&protocol)) || (protocol != kUdp && protocol != kAnyProtocol) ||
        FAILED(rule->get_Action(&action))) {
        return view;
    }
    Bstr name, application, service, ports, remote, interfaceTypes;
    rule->get_Name(name.Out());
    view.name = name.Utf8();
    view.blocks = action == NET_FW_ACTION_BLOCK;
    // A rule for one program or service applies to that one only.
    rule->get_ApplicationName(application.Out());
    if (std::wstring app = application.Wide(); !app.empty()) {
        CharLowerBuffW(app.data(), static_cast<DWORD>(app.size()));
        if (app != own) {
            return view;
        }
    }
    rule->get_ServiceName(service.Out());
    if (!service.Utf8().empty() && service.Utf8() != "*") {
        return view;
    }
    view.match = RuleMatch::Yes;
    if (protocol == kUdp) {
        rule->get_LocalPorts(ports.Out());
        Narrow(view.match, PortsMatch(ports.Utf8(), port));
    }
    // Rules for some remote addresses or interface types apply to some
    // devices or interfaces only.
    rule->get_RemoteAddresses(remote.Out());
    if (const std::string text = remote.Utf8(); !text.empty() && text != "*") {
        Narrow(view.match, RuleMatch::Maybe);
    }
    rule->get_InterfaceTypes(interfaceTypes.Out());
    if (const std::string text = interfaceTypes.Utf8(); !text.empty() && text != "All") {
        Narrow(view.match, RuleMatch::Maybe);
    }
    return view;
}

FirewallFinding Finding(FirewallState state, long profile, const std::string& rule,
                        const std::string& note = {})
{
    FirewallFinding finding;
    finding.state = state;
    finding.tool = kWindowsFirewall;
    finding.table = ProfileName(profile);
    finding.rule = rule;
    finding.action = state == FirewallState::Open ? "" : "blocks";
    finding.note = note;
    return finding;
}

// One active profile's view. Block rules win over allow rules whatever
// their order; without an allow rule the profile's default decides.
FirewallFinding ProfileFinding(INetFwPolicy2* policy, long profile, std::uint16_t port,
                               const std::wstring& own)
{
    VARIANT_BOOL enabled = VARIANT_FALSE;
    if (FAILED(policy->get_FirewallEnabled(static_cast<NET_FW_PROFILE_TYPE2>(profile), &enabled))) {
        return Finding(FirewallState::Unknown, profile, {},
                       "the profile's state could not be read");
    }
    if (enabled == VARIANT_FALSE) {
        return Finding(FirewallState::Open, profile, {});
    }
    VARIANT_BOOL blockAll = VARIANT_FALSE;
    if (SUCCEEDED(policy->get_BlockAllInboundTraffic(static_cast<NET_FW_PROFILE_TYPE2>(profile),
                                                     &blockAll)) &&
        blockAll != VARIANT_FALSE) {
        return Finding(FirewallState::Blocked, profile, {}, "it blocks all inbound traffic");
    }
    ComRef<INetFwRules> rules;
    ComRef<IUnknown> enumeratorUnknown;
    ComRef<IEnumVARIANT> enumerator;
    if (FAILED(policy->get_Rules(rules.Out())) || !rules ||
        FAILED(rules->get__NewEnum(enumeratorUnknown.Out())) || !enumeratorUnknown ||
        FAILED(enumeratorUnknown->QueryInterface(IID_IEnumVARIANT,
                                                 reinterpret_cast<void**>(enumerator.Out())))) {
        return Finding(FirewallState::Unknown, profile, {}, "the rules could not be read");
    }
    std::string mayBlock;
    bool allowed = false;
    bool mayAllow = false;
    for (;;) {
        Variant item;
        ULONG fetched = 0;
        if (enumerator->Next(1, item.Get(), &fetched) != S_OK || fetched == 0) {
            break;
        }
        if (item.Get()->vt != VT_DISPATCH || item.Get()->pdispVal == nullptr) {
            continue;
        }
        ComRef<INetFwRule> rule;
        if (FAILED(item.Get()->pdispVal->QueryInterface(__uuidof(INetFwRule),
                                                        reinterpret_cast<void**>(rule.Out())))) {
            continue;
        }
        const RuleView view = ViewRule(rule.operator->(), profile, port, own);
        if (view.match == RuleMatch::Yes && view.blocks) {
            return Finding(FirewallState::Blocked, profile, view.name);
        }
        if (view.match == RuleMatch::Maybe && view.blocks && mayBlock.empty()) {
            mayBlock = view.name;
        }
        allowed = allowed || (view.match == RuleMatch::Yes && !view.blocks);
        mayAllow = mayAllow || (view.match == RuleMatch::Maybe && !view.blocks);
    }
    if (!mayBlock.empty()) {
        return Finding(FirewallState::MayBlock, profile, mayBlock);
    }
    if (allowed) {
        return Finding(FirewallState::Open, profile, {});
    }
    NET_FW_ACTION inbound = NET_FW_ACTION_BLOCK;
    policy->get_DefaultInboundAction(static_cast<NET_FW_PROFILE_TYPE2>(profile), &inbound);
    if (inbound == NET_FW_ACTION_ALLOW) {
        return Finding(FirewallState::Open, profile, {});
    }
    VARIANT_BOOL unicastDisabled = VARIANT_FALSE;
    policy->get_UnicastResponsesToMulticastBroadcastDisabled(
        static_cast<NET_FW_PROFILE_TYPE2>(profile), &unicastDisabled);
    if (unicastDisabled == VARIANT_FALSE || mayAllow) {
        // Windows lets unicast answers to a broadcast in for three seconds.
        return Finding(FirewallState::MayBlock, profile, {},
                       "answers by unicast within 3 seconds of the request pass; answers by "
                       "broadcast do not");
    }
    return Finding(FirewallState::Blocked, profile, {});
}

FirewallFinding PolicyFinding(std::uint16_t port)
{
    const ComSession session;
    if (!session.Usable()) {
        return Finding(FirewallState::Unknown, NET_FW_PROFILE2_PUBLIC, {}, "COM is not available");
    }
    ComRef<INetFwPolicy2> policy;
    const HRESULT created =
        CoCreateInstance(__uuidof(NetFwPolicy2), nullptr, CLSCTX_INPROC_SERVER,
                         __uuidof(INetFwPolicy2), reinterpret_cast<void**>(policy.Out()));
    if (FAILED(created) || !policy) {
        FirewallFinding unknown;
        unknown.note = "Windows Firewall could not be asked (" + HresultText(created) + ")";
        return unknown;
    }
    long current = 0;
    if (FAILED(policy->get_CurrentProfileTypes(&current)) || current == 0) {
        FirewallFinding unknown;
        unknown.tool = kWindowsFirewall;
        unknown.note = "the active profile could not be read";
        return unknown;
    }
    const std::wstring own = OwnProgram();
    std::vector<FirewallFinding> findings;
    for (const long profile :
         {NET_FW_PROFILE2_DOMAIN, NET_FW_PROFILE2_PRIVATE, NET_FW_PROFILE2_PUBLIC}) {
        if ((current & profile) != 0) {
            findings.push_back(ProfileFinding(policy.operator->(), profile, port, own));
        }
    }
    for (const FirewallFinding& finding : findings) {
        if (finding.state == FirewallState::Unknown) {
            return finding;
        }
    }
    return CombineFindings(findings, kWindowsFirewall);
}

} // namespace

std::vector<FirewallFinding> HostFirewallFindings(const std::vector<std::string>& interfaceNames,
                                                  std::uint16_t port, std::size_t /*udpLength*/)
{
    // Windows Firewall decides by profile, the same for every interface of it.
    const FirewallFinding finding = PolicyFinding(port);
    return std::vector<FirewallFinding>(interfaceNames.size(), finding);
}

} // namespace ostrell::platform
