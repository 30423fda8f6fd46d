#include <gtest/gtest.h>

#include "rom/species/split_mix.h"

namespace kestrivo::rom {
namespace {

TEST(SplitMix64, GivesTheReferenceNumbers) {
    SplitMix64 zero(0);
    EXPECT_EQ(zero.next(), 0xE220A8397B1DCDAFu);
    EXPECT_EQ(zero.next(), 0x6E789E6AA1B965F4u);
    EXPECT_EQ(zero.next(), 0x06C45D188009454Fu);
    SplitMix64 top(0xFFFFFFFF);
    EXPECT_EQ(top.next(), 0x73B13BA2AFF181C0u);
}

TEST(SplitMix64, BelowSkipsTheLastIncompleteBlock) {
    // Just over half of 2^64: every number from n on lies in the incomplete block. Seed 1's first
    // three numbers do, its fourth and fifth do not.
    constexpr std::uint64_t n = (std::uint64_t{1} << 63) + 1;
    SplitMix64 random(1);
    EXPECT_EQ(random.below(n), 0x71C18690EE42C90Bu);
    EXPECT_EQ(random.below(n), 0x71BB54D8D101B5B9u);
    // n = 1 and a power of two have no incomplete block: no number is skipped.
    SplitMix64 whole(1), plain(1);
    EXPECT_EQ(whole.below(1), 0u);  // it still takes a number
    EXPECT_EQ(whole.below(16), 0xBEEB8DA1658EEC67u % 16);
    EXPECT_EQ(plain.below(std::uint64_t{1} << 32), 0x910A2DEC89025CC1u % (std::uint64_t{1} << 32));
}

}  // namespace
}  // namespace kestrivo::rom
