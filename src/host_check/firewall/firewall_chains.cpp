#include "host_check/firewall/firewall_chains.h"

#include <map>
#include <optional>
#include <set>

namespace ostrell::platform {
namespace {

// The kernel follows jumps this deep; deeper ones the reader does not follow.
constexpr int kMaxJumpDepth = 16;

// A rule (or a chain's policy, when `rule` is null) that lets in or drops.
struct Decider
{
    const FilterChain* chain = nullptr;
    const ChainRule* rule = nullptr;
    RuleAction action = RuleAction::Drop;
};

struct Walk
{
    enum class End
    {
        Accepted,
        Dropped,
        FellThrough
    };
    End end = End::FellThrough;
    Decider decider;
    // The first rules on the way that may let in or may drop.
    std::optional<Decider> mayAccept;
    std::optional<Decider> mayDrop;
};

bool Drops(RuleAction action)
{
    return action == RuleAction::Drop || action == RuleAction::Reject ||
           action == RuleAction::Unknown;
}

class Walker
{
public:
    Walker(const RuleMatcher& match, const ChainLookup& lookup) : m_match(match), m_lookup(lookup)
    {}

    // A chain's outcome does not depend on where it was jumped from, so each
    // is walked once: rulesets that jump to one chain from many places cost
    // no more than the chains themselves.
    Walk WalkChain(const FilterChain& chain, int depth)
    {
        const auto known = m_walked.find(&chain);
        if (known != m_walked.end()) {
            return known->second;
        }
        m_walking.insert(&chain);
        const Walk walk = WalkRules(chain, depth);
        m_walking.erase(&chain);
        m_walked.emplace(&chain, walk);
        return walk;
    }

private:
    Walk WalkRules(const FilterChain& chain, int depth)
    {
        Walk walk;
        for (const ChainRule& rule : chain.rules) {
            const RuleMatch match = m_match(rule);
            if (match == RuleMatch::No || rule.action == RuleAction::Continue) {
                continue;
            }
            const bool sure = match == RuleMatch::Yes;
            switch (rule.action) {
            case RuleAction::Accept:
            case RuleAction::Drop:
            case RuleAction::Reject:
            case RuleAction::Unknown: {
                const Decider decider{&chain, &rule, rule.action};
                const bool drops = Drops(rule.action);
                if (sure && rule.action != RuleAction::Unknown) {
                    walk.end = drops ? Walk::End::Dropped : Walk::End::Accepted;
                    walk.decider = decider;
                    return walk;
                }
                Note(walk, decider, drops);
                break;
            }
            case RuleAction::Jump:
            case RuleAction::Goto: {
                const FilterChain* target = m_lookup(chain, rule.target);
                // A chain the reader cannot follow (none of that name, a loop,
                // deeper than the kernel goes) may do anything.
                if (target == nullptr || m_walking.contains(target) || depth >= kMaxJumpDepth) {
                    Note(walk, Decider{&chain, &rule, RuleAction::Unknown}, true);
                    break;
                }
                const Walk inner = WalkChain(*target, depth + 1);
                if (inner.mayAccept && !walk.mayAccept) {
                    walk.mayAccept = inner.mayAccept;
                }
                if (inner.mayDrop && !walk.mayDrop) {
                    walk.mayDrop = inner.mayDrop;
                }
                if (inner.end != Walk::End::FellThrough) {
                    if (sure) {
                        walk.end = inner.end;
                        walk.decider = inner.decider;
                        return walk;
                    }
                    Note(walk, inner.decider, inner.end == Walk::End::Dropped);
                } else if (sure && rule.action == RuleAction::Goto) {
                    // A goto does not come back: the calling chain ends too.
                    return walk;
                }
                break;
            }
            case RuleAction::Return:
                if (sure) {
                    return walk;
                }
                // Some datagrams leave here: what follows decides only for the others.
                Note(walk, Decider{&chain, &rule, RuleAction::Accept}, false);
                break;
            case RuleAction::Continue:
                break;
            }
        }
        return walk;
    }

    static void Note(Walk& walk, const Decider& decider, bool drops)
    {
        std::optional<Decider>& slot = drops ? walk.mayDrop : walk.mayAccept;
        if (!slot) {
            slot = decider;
        }
    }

    const RuleMatcher& m_match;
    const ChainLookup& m_lookup;
    std::map<const FilterChain*, Walk> m_walked;
    std::set<const FilterChain*> m_walking;
};

std::string ActionWord(RuleAction action)
{
    return action == RuleAction::Reject ? "rejects" : "drops";
}

FirewallFinding FindingOf(FirewallState state, const Decider& decider, const std::string& tool)
{
    FirewallFinding finding;
    finding.state = state;
    finding.tool = tool;
    finding.table = decider.chain->table;
    finding.chain = decider.chain->name;
    if (decider.rule != nullptr) {
        finding.rule = decider.rule->text;
    }
    if (state != FirewallState::Open) {
        finding.action = ActionWord(decider.action);
    }
    return finding;
}

} // namespace

std::string_view FirewallStateWord(FirewallState state)
{
    switch (state) {
    case FirewallState::Open:
        return "open";
    case FirewallState::Blocked:
        return "blocked";
    case FirewallState::MayBlock:
        return "may block";
    case FirewallState::Unknown:
        break;
    }
    return "unknown";
}

ChainLookup LookupAmong(const std::vector<FilterChain>& chains)
{
    return [&chains](const FilterChain& from, const std::string& name) -> const FilterChain* {
        for (const FilterChain& chain : chains) {
            if (chain.table == from.table && chain.name == name) {
                return &chain;
            }
        }
        return nullptr;
    };
}

FirewallFinding WalkBaseChain(const FilterChain& base, const RuleMatcher& match,
                              const ChainLookup& lookup, const std::string& tool)
{
    Walker walker(match, lookup);
    Walk walk = walker.WalkChain(base, 0);
    if (walk.end == Walk::End::FellThrough) {
        walk.end = base.policyDrops ? Walk::End::Dropped : Walk::End::Accepted;
        walk.decider =
            Decider{&base, nullptr, base.policyDrops ? RuleAction::Drop : RuleAction::Accept};
    }
    if (walk.end == Walk::End::Dropped) {
        // Some datagrams may have been let in before the drop.
        return FindingOf(walk.mayAccept ? FirewallState::MayBlock : FirewallState::Blocked,
                         walk.decider, tool);
    }
    if (walk.mayDrop) {
        return FindingOf(FirewallState::MayBlock, *walk.mayDrop, tool);
    }
    return FindingOf(FirewallState::Open, walk.decider, tool);
}

FirewallFinding CombineFindings(const std::vector<FirewallFinding>& findings,
                                const std::string& tool)
{
    for (const FirewallState state :
         {FirewallState::Blocked, FirewallState::Unknown, FirewallState::MayBlock}) {
        for (const FirewallFinding& finding : findings) {
            if (finding.state == state) {
                return finding;
            }
        }
    }
    FirewallFinding open;
    open.state = FirewallState::Open;
    open.tool = tool;
    return open;
}

} // namespace ostrell::platform
