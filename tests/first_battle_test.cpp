// Finding the first battle's wild Pokémon through the game's code, and writing any species to 510.
#include "rom/games/first_battle.h"

#include <gtest/gtest.h>

#include "rom/edits/changes.h"
#include "rom/games/identity.h"
#include "test_support.h"

namespace kestrivo::rom {
namespace {

using testing::TempDir;

constexpr std::uint64_t mib = 1024 * 1024;
constexpr std::uint64_t block = 256 * 1024;  // the search reads the file in blocks of this size

// Each case must round-trip: the four bytes made for a species read back as that species. The
// species sit at the edges of the two forms: 0, 1, 255, 256, 257, 509 and 510, plus the retail
// 286.
TEST(FirstBattle, SpeciesAreReadFromEitherFormAndWrittenInTheGamesFormWhereTheyFit) {
    // Retail: movs r1, #143; lsls r1, r1, #1 gives Poochyena, 286, and 286 is written so again.
    EXPECT_EQ(first_battle_species(testing::first_battle_bytes(143, 2)), 286);
    struct Case {
        std::uint16_t species;
        std::array<std::uint8_t, 4> bytes;
    };
    const Case cases[] = {
        {0, {0x00, 0x21, 0x49, 0x00}},   {1, {0x01, 0x21, 0x00, 0x31}},
        {255, {0xFF, 0x21, 0x00, 0x31}}, {256, {0x80, 0x21, 0x49, 0x00}},
        {257, {0xFF, 0x21, 0x02, 0x31}}, {286, {0x8F, 0x21, 0x49, 0x00}},
        {509, {0xFF, 0x21, 0xFE, 0x31}}, {510, {0xFF, 0x21, 0x49, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.species);
        EXPECT_EQ(first_battle_species_bytes(c.species), c.bytes);
        EXPECT_EQ(first_battle_species(c.bytes), c.species);
    }
    // Neither form: no species to read.
    EXPECT_EQ(first_battle_species(std::array<std::uint8_t, 4>{0x05, 0x21, 0x4A, 0x00}),
              std::nullopt);
    EXPECT_EQ(first_battle_species(std::array<std::uint8_t, 4>{0x05, 0x20, 0x49, 0x00}),
              std::nullopt);
}

// The place is only given when there is a single copy at an even offset that lies whole inside the
// file. The copy at 0x30001 is skipped for being odd, so the one at 0x20000 stands alone.
TEST(FirstBattle, IsFoundWhereExactlyOneCopyOfItsCodeLies) {
    struct Case {
        const char* what;
        std::vector<std::uint64_t> copies;
        std::uint64_t size = 4 * mib;
        std::optional<std::uint32_t> place;
    };
    const Case cases[] = {
        {"one copy", {0x20000}, 4 * mib, 0x20000},
        {"none", {}, 4 * mib, std::nullopt},
        {"two copies: no telling which", {0x20000, 0x30000}, 4 * mib, std::nullopt},
        {"a copy at an odd offset is no code", {0x20000, 0x30001}, 4 * mib, 0x20000},
        {"across a block boundary", {block - 8}, 4 * mib, block - 8},
        {"its last byte the file's last", {4 * mib - 18}, 4 * mib, 4 * mib - 18},
        {"cut off by the end of the file", {4 * mib - 16}, 4 * mib, std::nullopt},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::filesystem::path file = dir / "rom.gba";
        // German Ruby is not a known release, so a place can only come from the search.
        testing::make_rom(file, "POKEMON RUBY", "AXVD", 0, c.size);
        // Every file has starter code at the same places, so the cases differ only in their copies
        // of the battle code.
        testing::place_starter_code(file, 0x100000, 0x200000);
        for (std::uint64_t at : c.copies) {
            std::vector<std::uint8_t> bytes = testing::first_battle_bytes(143, 2);
            // A copy is cut to what fits in the file: at 4 MiB − 16 only 16 of its bytes remain,
            // which is too few to match.
            bytes.resize(std::min<std::uint64_t>(bytes.size(), c.size - at));
            testing::poke(file, at, bytes);
        }
        Result<Identity> identity = identify_rom(file);
        ASSERT_TRUE(identity.ok());
        EXPECT_EQ(identity->places.first_battle, c.place);
    }
}

// After each save the ROM is identified again from scratch. The written bytes must still be found
// at 0x32800, whichever form the species took, and must read back with their level.
TEST(FirstBattle, IsFoundAgainAfterEveryWriteAndReadBackAsWritten) {
    TempDir dir;
    const std::filesystem::path file = dir / "rom.gba";
    // German Emerald: searched for, not confirmed at a known place.
    testing::make_rom(file, "POKEMON EMER", "BPED", 0, 8 * mib);
    testing::place_starter_code(file, 0x134000, 0x5B2000);
    testing::poke(file, 0x32800, testing::first_battle_bytes(144, 2));
    // These species cover both forms and their edges, ending at the largest value the code can
    // hold.
    for (std::uint16_t species : std::initializer_list<std::uint16_t>{0, 1, 255, 256, 286, 510}) {
        SCOPED_TRACE(species);
        Result<Identity> identity = identify_rom(file);
        ASSERT_TRUE(identity.ok());
        ASSERT_EQ(identity->places.first_battle, 0x32800u);
        Result<ChangeList> list = make_changes(
            *identity, {{1, 2, 3}, {}, species, static_cast<std::uint8_t>(1 + species % 100)});
        ASSERT_TRUE(list.ok());
        ASSERT_TRUE(apply_changes(file, *list).ok());

        Result<File> rom = File::open(file, OpenMode::read_only);
        ASSERT_TRUE(rom.ok());
        Result<Identity> again = identify(*rom);
        ASSERT_TRUE(again.ok());
        EXPECT_EQ(again->places, identity->places);
        Result<StarterValues> values = read_values(*rom, again->places);
        ASSERT_TRUE(values.ok());
        EXPECT_EQ(values->opponent, species);
        EXPECT_EQ(values->opponent_level, 1 + species % 100);
    }
}

TEST(FirstBattle, AKnownBuildIsConfirmedAtItsPlaceAndSearchedWhereItIsNot) {
    TempDir dir;
    const std::filesystem::path file = dir / "rom.gba";
    testing::make_rom(file, "POKEMON EMER", "BPEE");
    testing::place_retail_code(file, testing::emerald_1_0, 144);  // Zigzagoon
    EXPECT_EQ(identify_rom(file)->places.first_battle, 0x32706u);

    // A hack that moved the code: the search finds it.
    testing::poke(file, 0x32706, std::vector<std::uint8_t>(18, 0));
    testing::poke(file, 0x40000, testing::first_battle_bytes(144, 2));
    const Places places = identify_rom(file)->places;
    EXPECT_EQ(places.first_battle, 0x40000u);
    // The table offset is found the same way as before, so the moved battle code does not disturb
    // the other places.
    EXPECT_EQ(places.table_offset, 0x5B1DF8u);
}

}  // namespace
}  // namespace kestrivo::rom
