/*
 * Decides at which call of a reference object's member a failure is thrown, and repeats a scenario
 * so that each of its calls fails in turn. Calls arrive through Point, which enters Watch only
 * while a plan or the counting is on. The call plan and the member plan keep separate counters,
 * and Disarm ends both.
 */
#include "RU380Labels/reference_host/Faults.h"

namespace ru380labels::reference {

void FaultPlan::FailCall(uint64_t n, std::optional<Failure> failure) {
    calls_ = 0;
    failAt_ = n;
    reached_ = false;
    reachedMember_.clear();
    failure_ = std::move(failure);
    Rewatch();
}

void FaultPlan::FailMemberCall(std::string member, uint64_t n, Failure failure) {
    member_ = std::move(member);
    memberCalls_ = 0;
    memberAt_ = n;
    memberReached_ = false;
    memberFailure_ = std::move(failure);
    Rewatch();
}

void FaultPlan::Disarm() {
    // reached_ and reachedMember_ stay as they are, so they can still be read after disarming;
    // FailCall clears them.
    failAt_ = 0;
    calls_ = 0;
    member_.clear();
    memberCalls_ = 0;
    memberAt_ = 0;
    memberReached_ = false;
    memberFailure_.reset();
    CountMembers(false);
}

void FaultPlan::Watch(const char* member) {
    // Counted before either plan can throw, so a failing call is in the counts too.
    if (counting_) Count(member);
    if (calls_ == failAt_) Fail(member, failure_);
    if (!member_.empty() && member_ == member && ++memberCalls_ == memberAt_) FailMember();
}

void FaultPlan::Count(const char* member) {
    // Keyed by the pointer, not the text; FoldCounts adds up equal names held at different
    // addresses.
    auto [it, fresh] = byAddress_.try_emplace(member);
    if (fresh) {
        it->second.member = member;
    } else if (it->second.member != member) {
        // The address now holds another name (a name that was not a literal): what was counted
        // under the old one is kept under it.
        FoldCounts();
        it->second.member = member;
    }
    ++it->second.calls;
}

void FaultPlan::FoldCounts() const {
    for (auto& [address, count] : byAddress_) {
        if (count.calls) members_[count.member] += count.calls;
        // Zeroed so that a second fold adds nothing twice.
        count.calls = 0;
    }
}

void FaultPlan::FailMember() {
    memberReached_ = true;
    throw *memberFailure_;
}

void FaultPlan::Fail(const char* member, const std::optional<Failure>& failure) {
    reached_ = true;
    reachedMember_ = member;
    if (failure) throw *failure;
    throw Failure(-2147467259, member, std::string("Injected failure in ") + member, "reference.hlp",
                  1000 + static_cast<int32_t>(calls_ % 1000));
}

SweepResult Sweep(const std::function<void(uint64_t n)>& scenario, uint64_t maxRuns) {
    return Sweep([] {}, scenario, maxRuns);
}

SweepResult Sweep(const std::function<void()>& setup, const std::function<void(uint64_t n)>& run,
                  uint64_t maxRuns) {
    SweepResult r;
    for (uint64_t n = 1; n <= maxRuns; ++n) {
        TheFaults().Disarm();
        setup();
        // Armed after setup, because this restarts the call count and setup's own calls must not
        // shift n.
        TheFaults().FailCall(n);
        run(n);
        r.runs = n;
        const bool reached = TheFaults().Reached();
        // Read before Disarm zeroes the count. A scenario of 5 calls ends with runs = 6 and
        // faultPoints = 5.
        r.faultPoints = TheFaults().Calls();
        TheFaults().Disarm();
        if (!reached) break;
    }
    return r;
}

}  // namespace ru380labels::reference
