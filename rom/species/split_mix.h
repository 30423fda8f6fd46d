#pragma once

#include <cstdint>

namespace kestrivo::rom {

// The random starters' generator, fixed so that a seed draws the same starters on every platform
// (the standard library's distributions differ between libstdc++, libc++ and mingw): SplitMix64,
// its 64-bit state starting at the seed. Each number, in arithmetic modulo 2^64:
//   state += 0x9E3779B97F4A7C15
//   z = (state ^ (state >> 30)) * 0xBF58476D1CE4E5B9
//   z = (z ^ (z >> 27)) * 0x94D049BB133111EB
//   number = z ^ (z >> 31)
class SplitMix64 {
  public:
    explicit constexpr SplitMix64(std::uint64_t seed) : state_(seed) {}

    constexpr std::uint64_t next() {
        state_ += 0x9E3779B97F4A7C15;
        std::uint64_t z = state_;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EB;
        return z ^ (z >> 31);
    }

    // One of 0 to n - 1 (n at least 1), each equally likely: a number x gives x mod n unless it
    // lies in the last block of n below 2^64, which is incomplete where n does not divide 2^64
    // (x >= 2^64 - 2^64 mod n); then the next number is drawn instead.
    constexpr std::uint64_t below(std::uint64_t n) {
        const std::uint64_t incomplete = (std::uint64_t{0} - n) % n;  // 2^64 mod n
        for (;;) {
            const std::uint64_t x = next();
            if (x <= UINT64_MAX - incomplete) return x % n;
        }
    }

  private:
    std::uint64_t state_;
};

}  // namespace kestrivo::rom
