/*
 * Measures a wait against the platform's tick count: starting stores an end tick, and asking for
 * expiry compares the current tick with it.
 */
#include "RU380Labels/formatpainter/CTimeSlice.h"

#include "RU380Labels/commands/ErrorReporting.h"
#include "RU380Labels/host/Platform.h"

namespace ru380labels {

namespace {
const Trap kTimeSliceStartTrap{"CTimeSlice::Start"};
const Trap kExpiredTrap{"CTimeSlice::Expired"};

// Masking the top bit keeps the signed result from being negative.
int64_t Now() { return static_cast<int64_t>(host::Platform()->GetTickCount64() & INT64_MAX); }
}  // namespace

void CTimeSlice::Start(int32_t& lDuration) {
    Trapped(kTimeSliceStartTrap, [&] {
        const int64_t now = Now();
        // Tested before the addition, since signed overflow is undefined.
        if (lDuration > 0 && now > INT64_MAX - lDuration) Raise(err::Overflow);
        const int64_t end = now + lDuration;
        m_llEndTick = end;
        // Wraps through unsigned: an end of 2147483653 becomes -2147483643.
        m_lEndTick = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(end)));
    });
}

bool CTimeSlice::Expired() {
    bool expired = false;
    // Strictly later: at the end tick itself the slice still runs.
    Trapped(kExpiredTrap, [&] { expired = Now() > m_llEndTick; });
    return expired;
}

}  // namespace ru380labels
