#pragma once
// The one present the shell's tests set the device clock to, so their dates agree.
#include <cstdint>

namespace qbtest {

inline constexpr int64_t kNow = 1'800'000'000;  // 2027-01-15 08:00:00 UTC; the device clock is UTC

}  // namespace qbtest
