#pragma once
// A minimum duration: started with a length in milliseconds, expired once the platform's tick
// count has passed its end.
#include <cstdint>

namespace ru380labels {

class CTimeSlice {
public:
    // Reports its failures ("CTimeSlice::Start"); the end stays as it was.
    void Start(int32_t& lDuration);
    // Answers False after a reported failure ("CTimeSlice::Expired").
    bool Expired();

    // The end as the 32-bit tick count shows it (wrapped, signed); 0 until started.
    int32_t EndTick() const { return m_lEndTick; }

private:
    // The end is kept on the 64-bit clock, so the 32-bit count wrapping during a slice (after
    // 24.8 days as a signed number, 49.7 days unsigned) neither stalls nor cuts short the wait.
    int64_t m_llEndTick = 0;
    int32_t m_lEndTick = 0;
};

}  // namespace ru380labels
