#pragma once

#include <cstdint>

namespace blotterwisp {

// The whole state of the process-wide pseudo-random source. It is 0 when the
// process starts and nothing reseeds it, so every picture is reproducible from
// start-up. Callers (tests among them) may read and assign it. Not thread-safe:
// only one thread uses it.
extern std::uint32_t RandomSeed;

// Advances RandomSeed by one linear congruential step,
//   RandomSeed = RandomSeed * 134775813 + 1 (mod 2^32),
// then returns floor(RandomSeed * range / 2^32), which for range > 0 lies in
// 0..range-1. Callers pass range > 0; a range <= 0 still advances the state
// and returns a value in range..0, without undefined behaviour.
std::int32_t RandomBelow(std::int32_t range);

}  // namespace blotterwisp
