// FireRed and LeafGreen: the starters in the lab's ball scripts, their one level byte, and the
// rival's nine battles, found through the patterns and written as one list of changes.
#include <gtest/gtest.h>

#include "counting_file_system.h"
#include "rom/edits/changes.h"
#include "rom/games/ball_scripts.h"
#include "rom/games/first_battle.h"
#include "rom/games/identity.h"
#include "test_support.h"

namespace kestrivo::rom {
namespace {

using testing::bulbasaur;
using testing::charmander;
using testing::firered_1_0;
using testing::KantoBuild;
using testing::squirtle;
using testing::TempDir;

constexpr std::uint64_t mib = 1024 * 1024;
constexpr std::uint64_t block = 256 * 1024;  // the search reads the file in blocks of this size

// FireRed 1.0's places as releases name them: each ball's player and rival species, the level.
constexpr std::array<std::uint32_t, 3> firered_players{0x169BB5, 0x169D82, 0x169DB8};
constexpr std::array<std::uint32_t, 3> firered_rivals{0x169BBA, 0x169D87, 0x169DBD};
constexpr std::uint32_t firered_level = 0x169C8E;

std::uint16_t halfword_at(const std::vector<std::uint8_t>& bytes, std::uint64_t at) {
    return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

Result<StarterValues> values_of(const std::filesystem::path& file, const Places& places) {
    Result<File> rom = File::open(file, OpenMode::read_only);
    if (!rom) return rom.failure();
    return read_values(*rom, places);
}

Result<ChangeList> changes_with_rival(const std::filesystem::path& file, const Identity& identity,
                                      const StarterValues& chosen) {
    Result<File> rom = File::open(file, OpenMode::read_only);
    if (!rom) return rom.failure();
    return make_changes_with_rival(*rom, identity, chosen);
}

TEST(BallScripts, TheirBytesAreTheReleasesPatternWithAnySpecies) {
    // Ball 1 of a retail build: Squirtle, and Bulbasaur for the rival.
    const std::array<std::uint8_t, ball_script_size> squirtle_ball{
        0x6A, 0x5A, 0x16, 0x01, 0x40, 0x01, 0x00, 0x16, 0x02, 0x40, 0x07, 0x00, 0x16, 0x03, 0x40,
        0x01, 0x00, 0x16, 0x04, 0x40, 0x00, 0x00, 0x21, 0x00, 0x00, 0x03, 0x00, 0x06, 0x04};
    EXPECT_EQ(ball_script_bytes(1, squirtle, bulbasaur), squirtle_ball);
    EXPECT_TRUE(is_ball_script(squirtle_ball, 1));
    EXPECT_FALSE(is_ball_script(squirtle_ball, 0));
    // Species above 255 and the bytes that vary between builds keep it the script.
    std::array<std::uint8_t, ball_script_size> other = ball_script_bytes(2, 411, 300);
    other[23] = 0x7F;
    EXPECT_TRUE(is_ball_script(other, 2));
    other[26] = 0x01;
    EXPECT_FALSE(is_ball_script(other, 2));

    const std::array<std::uint8_t, level_script_size> level_five{
        0x79, 0x02, 0x40, 0x05, 0,    0,    0,    0,    0,    0,    0,    0,
        0,    0,    0,    0x19, 0x31, 0x40, 0x01, 0x40, 0x7D, 0x00, 0x02, 0x40};
    EXPECT_EQ(level_script_bytes(5), level_five);
    std::array<std::uint8_t, level_script_size> not_zero = level_script_bytes(5);
    not_zero[10] = 1;
    EXPECT_FALSE(is_level_script(not_zero));
}

TEST(Kanto, ARetailLayoutIsFoundInOnePassWithTheStartersLevelAndRival) {
    TempDir dir;
    const std::filesystem::path file = dir / "rom.gba";
    const std::vector<std::uint64_t> rival = testing::make_kanto_rom(file);
    // The first battle's code of the Hoenn games means nothing here.
    testing::poke(file, 0x20000, testing::first_battle_bytes(143, 2));

    testing::CountingFileSystem counted;
    Result<Identity> identity = identify_rom(file);
    ASSERT_TRUE(identity.ok());
    EXPECT_EQ(identity->header.language, "Englisch");
    const Places& places = identity->places;
    EXPECT_EQ(places.ball_scripts, firered_1_0.balls);
    EXPECT_EQ(places.table_offset, std::nullopt);
    EXPECT_EQ(places.level_offset, firered_level);
    EXPECT_EQ(places.first_battle, std::nullopt);
    EXPECT_EQ(places.trainer_table, firered_1_0.trainer_table);
    EXPECT_EQ(places.evolution_table, firered_1_0.evolution_table);
    EXPECT_EQ(starter_offsets(places), firered_players);
    // One pass over the file, and a few hundred bytes of the rival's trainers.
    EXPECT_GE(counted.bytes_read, 16 * mib);
    EXPECT_LE(counted.bytes_read, 16 * mib + 4096);

    Result<StarterValues> values = values_of(file, places);
    ASSERT_TRUE(values.ok());
    EXPECT_EQ(*values, (StarterValues{{bulbasaur, squirtle, charmander}, 5, {}, {}, 0}));

    // All nine battles for each of the player's three slots, in the battles' forms.
    ASSERT_EQ(identity->rival.places.size(), 27u);
    EXPECT_TRUE(identity->rival.left_alone.empty());
    const std::uint16_t lab[] = {charmander, bulbasaur, squirtle};
    for (std::size_t k = 0; k < 27; ++k) {
        const RivalPlace& place = identity->rival.places[k];
        SCOPED_TRACE(place.battle);
        EXPECT_EQ(place.player_slot, k % 3);
        EXPECT_FALSE(place.may);
        EXPECT_EQ(place.species_at, rival[k]);
        EXPECT_EQ(place.form, game_of("BPRE")->battles[k / 3].form);
        EXPECT_EQ(place.species, lab[k % 3] + place.form);
    }
    EXPECT_EQ(identity->rival.places[0],
              (RivalPlace{"Labor", 328, false, 0, static_cast<std::uint32_t>(rival[0]), charmander,
                          5, 0}));
    EXPECT_EQ(identity->rival.places[26].battle, "Pokémon-Liga, Revanche");
    EXPECT_EQ(identity->rival.places[26].trainer, 739);
    EXPECT_EQ(identity->rival.places[26].level, 75);
}

TEST(Kanto, EachScriptAndTheLevelAreFoundOnlyWhereExactlyOneCopyLies) {
    // Another layout: LeafGreen moved into an expanded ROM, across block boundaries.
    const KantoBuild moved{{0x1800001, 3 * block - 7, 0x40},
                           2 * block - 20,
                           0x1000,
                           0x1900000,
                           0x2000,
                           0x1A00000,
                           0x1B00000};
    struct Case {
        const char* what;
        const KantoBuild& build;
        std::vector<std::pair<std::uint64_t, std::vector<std::uint8_t>>> pokes;
        bool scripts;
        bool level;
        std::uint64_t size = 32 * mib;
    };
    const auto ball = [](unsigned k) {
        const auto bytes = ball_script_bytes(k, 25, 26);
        return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
    };
    const auto level = level_script_bytes(5);
    const std::vector<std::uint8_t> ball_zero = ball(0);
    const Case cases[] = {
        {"retail", firered_1_0, {}, true, true},
        {"a hack moved them", moved, {}, true, true},
        {"a ball script found twice: no telling which",
         firered_1_0,
         {{0x500001, ball(1)}},
         false,
         true},
        {"the level's script found twice",
         firered_1_0,
         {{0x500000, {level.begin(), level.end()}}},
         true,
         false},
        {"the level's pattern missing",
         firered_1_0,
         {{firered_1_0.level_script + 16, {0x30}}},
         true,
         false},
        {"a ball's pattern missing",
         firered_1_0,
         {{firered_1_0.balls[2] + 27, {0x07}}},
         false,
         true},
        {"a copy cut off by the end of the file is none",
         firered_1_0,
         {{16 * mib - 20, std::vector<std::uint8_t>(ball_zero.begin(), ball_zero.begin() + 20)}},
         true,
         true,
         16 * mib},
    };
    TempDir dir;
    const std::filesystem::path file = dir / "rom.gba";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::make_kanto_rom(file, c.build, "POKEMON LEAF", "BPGD", c.size);
        for (const auto& [at, bytes] : c.pokes) testing::poke(file, at, bytes);
        Result<Identity> identity = identify_rom(file);
        ASSERT_TRUE(identity.ok());
        EXPECT_EQ(identity->header.language, "Deutsch");
        EXPECT_EQ(identity->places.ball_scripts,
                  c.scripts ? std::optional(c.build.balls) : std::nullopt);
        EXPECT_EQ(identity->places.level_offset,
                  c.level ? std::optional(static_cast<std::uint32_t>(c.build.level_script + 3))
                          : std::nullopt);
        // Without all three scripts there are no starters to write, nor a rival to follow them.
        EXPECT_EQ(identity->rival.places.size(), c.scripts ? 27u : 0u);
        if (!c.scripts) {
            EXPECT_EQ(make_changes(*identity, {{1, 2, 3}, {}, {}, {}}).failure(),
                      Failure::no_ball_scripts);
        }
    }
}

TEST(Kanto, EachStarterGoesToItsBallAndToTheRivalsSpeciesOfTheBallItBeats) {
    TempDir dir;
    const std::filesystem::path file = dir / "rom.gba";
    testing::make_kanto_rom(file);
    const Identity identity = *identify_rom(file);
    // Pikachu, Chikorita and Treecko (a species above 255) in slots 0, 1 and 2; level 7.
    Result<ChangeList> list = make_changes(identity, {{25, 152, 277}, 7, {}, {}});
    ASSERT_TRUE(list.ok());
    // Ball 0's rival takes slot 2, ball 1's slot 0, ball 2's slot 1.
    const std::vector<Change> expected{
        {PlaceKind::ball_script, firered_players[0], {25, 0}},
        {PlaceKind::ball_script, firered_rivals[0], {0x15, 0x01}},
        {PlaceKind::ball_script, firered_players[1], {152, 0}},
        {PlaceKind::ball_script, firered_rivals[1], {25, 0}},
        {PlaceKind::ball_script, firered_players[2], {0x15, 0x01}},
        {PlaceKind::ball_script, firered_rivals[2], {152, 0}},
        {PlaceKind::level, firered_level, {7}},
    };
    EXPECT_EQ(list->changes, expected);

    // Written, the scripts are still found and read back what was chosen; no other byte changed.
    std::vector<std::uint8_t> bytes = testing::read_bytes(file);
    for (const Change& change : expected) {
        std::copy(change.bytes.begin(), change.bytes.end(), bytes.begin() + change.offset);
    }
    ASSERT_TRUE(apply_changes(file, *list).ok());
    EXPECT_TRUE(testing::read_bytes(file) == bytes);
    const Identity after = *identify_rom(file);
    EXPECT_EQ(after.places, identity.places);
    EXPECT_EQ(values_of(file, after.places)->starters,
              (std::array<std::uint16_t, 3>{25, 152, 277}));
    // The rival's parties still carry the old lines: without the rival they are left alone.
    EXPECT_TRUE(after.rival.places.empty());
    EXPECT_EQ(after.rival.left_alone.size(), 27u);

    // A rival's species that another program changed since the ROM was read: nothing is written.
    list = make_changes(after, {{1, 7, 4}, {}, {}, {}});
    ASSERT_TRUE(list.ok());
    testing::poke(file, firered_rivals[1], {0x96, 0x00});
    const std::vector<std::uint8_t> changed = testing::read_bytes(file);
    EXPECT_EQ(apply_changes(file, *list).failure(), Failure::rom_changed);
    EXPECT_TRUE(testing::read_bytes(file) == changed);
}

TEST(Kanto, TheRivalTakesTheNewLinesInEachBattlesFormAndKeepsEverythingElse) {
    TempDir dir;
    const std::filesystem::path file = dir / "rom.gba";
    const std::vector<std::uint64_t> rival = testing::make_kanto_rom(file);
    // Chikorita's line has three forms, Pikachu's two here; Tauros does not evolve.
    constexpr std::uint16_t chikorita = 152, bayleef = 153, meganium = 154, pikachu = 25,
                            raichu = 26, tauros = 128;
    testing::place_evolution(file, firered_1_0.evolution_table, chikorita, bayleef);
    testing::place_evolution(file, firered_1_0.evolution_table, bayleef, meganium);
    testing::place_evolution(file, firered_1_0.evolution_table, pikachu, raichu);
    // A hack gave the rival's Silph Co. party against slot 1 a Mewtwo.
    testing::poke(file, rival[5 * 3 + 1], {150, 0});
    const Identity identity = *identify_rom(file);
    ASSERT_EQ(identity.rival.places.size(), 26u);
    ASSERT_EQ(identity.rival.left_alone.size(), 1u);
    EXPECT_EQ(identity.rival.left_alone[0],
              (RivalLeftAlone{"Silph Co.", 433, false, 1, RivalProblem::unexpected_species}));

    const std::vector<std::uint8_t> before = testing::read_bytes(file);
    Result<ChangeList> list =
        changes_with_rival(file, identity, {{chikorita, pikachu, tauros}, {}, {}, {}});
    ASSERT_TRUE(list.ok());
    ASSERT_TRUE(apply_changes(file, *list).ok());
    const std::vector<std::uint8_t> after = testing::read_bytes(file);

    // Against slot 0 the rival carries slot 2's Tauros, against slot 1 Chikorita's line, against
    // slot 2 Pikachu's, which ends at Raichu.
    const std::uint16_t expected[9][3] = {
        {tauros, chikorita, pikachu}, {tauros, chikorita, pikachu}, {tauros, chikorita, pikachu},
        {tauros, bayleef, raichu},    {tauros, bayleef, raichu},    {tauros, 150, raichu},
        {tauros, meganium, raichu},   {tauros, meganium, raichu},   {tauros, meganium, raichu},
    };
    std::vector<std::uint64_t> changed;
    for (std::size_t battle = 0; battle < 9; ++battle) {
        for (std::size_t slot = 0; slot < 3; ++slot) {
            const std::uint64_t at = rival[battle * 3 + slot];
            EXPECT_EQ(halfword_at(after, at), expected[battle][slot]) << battle << ' ' << slot;
            changed.push_back(at);
        }
    }
    for (const std::uint32_t at : firered_players) changed.push_back(at);
    for (const std::uint32_t at : firered_rivals) changed.push_back(at);
    // Levels, moves, held items and the first members stay: no other byte changed.
    std::vector<std::uint8_t> unchanged = after;
    for (std::uint64_t at : changed) {
        unchanged[at] = before[at];
        unchanged[at + 1] = before[at + 1];
    }
    EXPECT_TRUE(unchanged == before);

    // Read again, the same parties answer the new starters in the same forms.
    const Identity again = *identify_rom(file);
    EXPECT_TRUE(again == identity);
    ASSERT_EQ(again.rival.places.size(), 26u);
    for (std::size_t k = 0; k < again.rival.places.size(); ++k) {
        EXPECT_EQ(again.rival.places[k].form, identity.rival.places[k].form) << k;
    }

    // And back to the retail starters, the rival's retail lines come back in their forms.
    list = changes_with_rival(file, again, {{bulbasaur, squirtle, charmander}, {}, {}, {}});
    ASSERT_TRUE(list.ok());
    ASSERT_TRUE(apply_changes(file, *list).ok());
    EXPECT_TRUE(testing::read_bytes(file) == before);
}

}  // namespace
}  // namespace kestrivo::rom
