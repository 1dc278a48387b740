// The process's one linear congruential generator, from the same state in every run.
#include "random_source.h"

namespace blotterwisp {

std::uint32_t RandomSeed = 0;

std::int32_t RandomBelow(std::int32_t range) {
  RandomSeed = RandomSeed * 134775813u + 1u;  // unsigned: wraps mod 2^32
  // The seed is below 2^32 and |range| at most 2^31, so the product fits in
  // 64 signed bits; the arithmetic shift keeps negative ranges well defined.
  const std::int64_t scaled = static_cast<std::int64_t>(RandomSeed) * range;
  return static_cast<std::int32_t>(scaled >> 32);
}

}  // namespace blotterwisp
