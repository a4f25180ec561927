#pragma once
// Fault injection: every member of every reference object is a fault point. A plan makes the
// n-th call fail; a sweep runs a scenario failing call 1, 2, 3, ... until one run never reaches it.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>

#include "RU380Labels/base/Failure.h"

namespace ru380labels::reference {

class FaultPlan {
public:
    // Arms the plan: call number n (counted from 1 after arming) fails with the failure.
    void FailCall(uint64_t n, std::optional<Failure> failure = std::nullopt);
    // Arms a second, independent plan: the n-th call (from 1) of the named member fails with the
    // failure. It stays armed beside FailCall's until Disarm.
    void FailMemberCall(std::string member, uint64_t n, Failure failure);
    void Disarm();
    // Counts a call of a member; raises when it is the planned one. Every member of every object
    // passes here, so with nothing planned or counted it is one increment and one branch.
    void Point(const char* member) {
        ++calls_;
        if (watching_) Watch(member);
    }

    // While on, the calls of each member are counted too, so a test can see which members a
    // procedure used and how often (turning it on or off starts the counts afresh).
    void CountMembers(bool on) {
        counting_ = on;
        for (auto& [address, count] : byAddress_) count.calls = 0;  // the addresses stay known
        members_.clear();
        Rewatch();
    }
    uint64_t CallsOf(const std::string& member) const {
        const auto& members = MemberCalls();
        const auto it = members.find(member);
        return it == members.end() ? 0 : it->second;
    }
    // Every member called since the counting began, with its count.
    const std::map<std::string, uint64_t>& MemberCalls() const {
        FoldCounts();
        return members_;
    }

    uint64_t Calls() const { return calls_; }
    bool Reached() const { return reached_; }
    const std::string& ReachedMember() const { return reachedMember_; }
    // The member plan: its member ("" when none is armed) and whether its call was reached.
    const std::string& PlannedMember() const { return member_; }
    uint64_t PlannedMemberCall() const { return memberAt_; }
    bool MemberReached() const { return memberReached_; }

private:
    void Watch(const char* member);
    void Count(const char* member);
    void FoldCounts() const;
    void Rewatch() { watching_ = failAt_ != 0 || !member_.empty() || counting_; }
    [[noreturn]] void Fail(const char* member, const std::optional<Failure>& failure);
    [[noreturn]] void FailMember();
    uint64_t calls_ = 0;
    uint64_t failAt_ = 0;  // 0: disarmed
    bool reached_ = false;
    std::string reachedMember_;
    std::optional<Failure> failure_;
    std::string member_;
    uint64_t memberCalls_ = 0;
    uint64_t memberAt_ = 0;
    bool memberReached_ = false;
    std::optional<Failure> memberFailure_;
    bool counting_ = false;
    bool watching_ = false;  // a call is planned to fail or calls are counted by member
    // A sweep counts every call of every run by member: counted first by the address of the
    // member's name (checked against its text), without making a string per call, and folded
    // into the counts by name when they are asked for.
    struct AddressCount {
        std::string member;
        uint64_t calls = 0;
    };
    mutable std::unordered_map<const char*, AddressCount> byAddress_;
    mutable std::map<std::string, uint64_t> members_;
};

// One plan for the process; every fault point counts on it.
inline FaultPlan theFaultPlan;
inline FaultPlan& TheFaults() { return theFaultPlan; }

inline void FaultPoint(const char* member) { theFaultPlan.Point(member); }

struct SweepResult {
    uint64_t runs = 0;         // runs made, the last one without a fault
    uint64_t faultPoints = 0;  // calls counted in the last, fault-free run
};

// For n = 1, 2, ...: builds a fresh world with `setup` (no faults), then runs `run` with call n
// after the arming failing, until a run completes without reaching the fault. `run` checks its
// own invariants; `n` tells it which run it is. Stops after maxRuns as a safeguard.
SweepResult Sweep(const std::function<void()>& setup, const std::function<void(uint64_t n)>& run,
                  uint64_t maxRuns = 100000);
// The same with nothing to set up: the scenario builds its world after the arming.
SweepResult Sweep(const std::function<void(uint64_t n)>& scenario, uint64_t maxRuns = 100000);

}  // namespace ru380labels::reference
