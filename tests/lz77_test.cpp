// The GBA LZ77 unpacker, on streams written by hand and by the tests' own packer.
#include "rom/species/lz77.h"

#include <gtest/gtest.h>

#include <numeric>
#include <random>

#include "species_art.h"

namespace kestrivo::rom {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The header of a stream that unpacks to `size` bytes.
Bytes header(std::size_t size) {
    return {0x10, static_cast<std::uint8_t>(size), static_cast<std::uint8_t>(size >> 8),
            static_cast<std::uint8_t>(size >> 16)};
}

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(Lz77, UnpacksLiteralsAndBackReferencesOfEveryLength) {
    struct Case {
        const char* what;
        Bytes packed;
        std::optional<Bytes> unpacked;
    };
    const Case cases[] = {
        {"nothing", header(0), Bytes{}},
        {"a literal run", header(3) + Bytes{0x00, 'a', 'b', 'c'}, Bytes{'a', 'b', 'c'}},
        // Flags 0x20: the third block is a reference of 3 bytes (length field 0) 2 bytes back.
        {"the shortest reference", header(5) + Bytes{0x20, 'a', 'b', 0x00, 0x01},
         Bytes{'a', 'b', 'a', 'b', 'a'}},
        // Length field 15: 18 bytes, copied from 1 back, overlapping what it writes.
        {"the longest reference", header(19) + Bytes{0x40, 'x', 0xF0, 0x00}, Bytes(19, 'x')},
        {"a stream that stops within a group at its size", header(2) + Bytes{0x00, 'a', 'b'},
         Bytes{'a', 'b'}},
        {"a reference cut at the declared size", header(4) + Bytes{0x40, 'z', 0xF0, 0x00},
         Bytes(4, 'z')},
        // Hostile streams give nothing.
        {"not LZ77", Bytes{0x11, 3, 0, 0, 0x00, 'a', 'b', 'c'}, std::nullopt},
        {"shorter than its header", Bytes{0x10, 3, 0}, std::nullopt},
        {"runs past its input in a literal", header(4) + Bytes{0x00, 'a', 'b'}, std::nullopt},
        {"runs past its input in a reference", header(4) + Bytes{0x40, 'a', 0x00}, std::nullopt},
        {"runs past its input before a flag byte", header(9) + Bytes{0x00, 1, 2, 3, 4, 5, 6, 7, 8},
         std::nullopt},
        {"refers to before its start", header(4) + Bytes{0x40, 'a', 0x00, 0x01}, std::nullopt},
        {"claims 16 MiB", Bytes{0x10, 0xFF, 0xFF, 0xFF, 0x00, 'a'}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(lz77_unpack(c.packed, 0x10000), c.unpacked);
    }

    // 4096 literals, then a reference to the first of them: distance field 0xFFF, the farthest.
    Bytes data(4096);
    std::iota(data.begin(), data.end(), std::uint8_t{0});
    Bytes packed = header(4096 + 3);
    for (std::size_t k = 0; k < data.size(); k += 8) {
        packed.push_back(0);
        packed.insert(packed.end(), data.begin() + static_cast<std::ptrdiff_t>(k),
                      data.begin() + static_cast<std::ptrdiff_t>(k + 8));
    }
    packed = packed + Bytes{0x80, 0x0F, 0xFF};
    Bytes expected = data + Bytes{0, 1, 2};
    EXPECT_EQ(lz77_unpack(packed, 0x10000), expected);
}

TEST(Lz77, GivesNothingAboveTheLargestSizeAskedFor) {
    const Bytes packed = header(5) + Bytes{0x00, 1, 2, 3, 4, 5};
    EXPECT_EQ(lz77_unpack(packed, 4), std::nullopt);
    EXPECT_EQ(lz77_unpack(packed, 5), (Bytes{1, 2, 3, 4, 5}));
    EXPECT_EQ(lz77_size(packed), 5u);
    EXPECT_EQ(lz77_size(Bytes{0x10, 5, 0}), std::nullopt);
}

TEST(Lz77, UnpacksWhatTheTestsPackerPacks) {
    std::mt19937 random(26);
    Bytes noise(3000);
    for (auto& byte : noise) byte = static_cast<std::uint8_t>(random());
    const auto tiles = testing::test_tiles(5);
    const std::vector<Bytes> inputs = {
        Bytes{},
        Bytes{7},
        Bytes(18, 9),
        Bytes(19, 9),
        Bytes(1000, 0),
        noise,
        Bytes(tiles.begin(), tiles.end()),
    };
    for (const Bytes& data : inputs) {
        SCOPED_TRACE(data.size());
        for (bool literals_only : {false, true}) {
            const Bytes packed = testing::lz77_pack(data, literals_only);
            EXPECT_LE(packed.size(), lz77_packed_bound(data.size()));
            EXPECT_EQ(lz77_unpack(packed, data.size()), data);
        }
    }
    // Runs pack into references: a picture takes a fraction of its size.
    EXPECT_LT(testing::lz77_pack(Bytes(tiles.begin(), tiles.end())).size(), tiles.size() / 4);
}

}  // namespace
}  // namespace kestrivo::rom
