// The rival's parties: finding the battles whose last member carries a starter line, and what they
// become with new starters.
#include "rom/edits/rival_changes.h"
#include "rom/games/evolutions.h"
#include "rom/games/rival.h"

#include <gtest/gtest.h>

#include <functional>

#include "counting_file_system.h"
#include "faulty_file_system.h"
#include "rom/games/starter_code.h"
#include "test_support.h"

namespace kestrivo::rom {
namespace {

using testing::combusken;
using testing::grovyle;
using testing::marshtomp;
using testing::mudkip;
using testing::TempDir;
using testing::torchic;
using testing::treecko;

// Sizes are in bytes; rom_size, 4 MiB, is the length of the files make_rom builds here, and it is
// also the file size that changes_for passes on.
constexpr std::uint64_t mib = 1024 * 1024;
constexpr std::uint64_t rom_size = 4 * mib;
// These are the file offsets where the helpers place the trainer records, the 40-byte evolution
// rows (one per species) and the parties. All three lie below rom_size, and find and changes_for
// read them back from the same constants.
constexpr std::uint32_t trainer_table = 0x100000;
constexpr std::uint32_t evolution_table = 0x200000;
constexpr std::uint64_t parties = 0x300000;
// The player's starters in slot order, which find uses unless a test passes others. The rival's
// party for the player's slot k follows the line of starters[(k + 1) % 3]: Treecko meets Torchic,
// and Bulbasaur, Charmander, Squirtle become Charmander, Squirtle, Bulbasaur below.
constexpr std::array<std::uint16_t, 3> retail{treecko, torchic, mudkip};
constexpr std::uint16_t tauros = 128;  // evolves into nothing

// Bulbasaur, Charmander and Squirtle, and their second forms.
constexpr std::uint16_t bulbasaur = 1, ivysaur = 2, charmander = 4, charmeleon = 5, squirtle = 7,
                        wartortle = 8;

// Where the retail parties of Ruby and Sapphire put the last member of a trainer: the parties go in
// battle order, Brendan's three before May's.
enum RubyParty : std::size_t {
    // An index is battle * 6 + (May ? 3 : 0) + slot. It indexes Rival::places, while nothing is
    // left alone, and also the offsets make_ruby returns. For example, May's Route 119 party for
    // slot 1 is 2 * 6 + 3 + 1 = 16, and Lilycove's last is 3 * 6 + 3 + 2 = 23.
    route_103_brendan_0 = 0,
    route_103_may_0 = 3,
    route_103_may_2 = 5,
    route_110_brendan_0 = 6,
    route_110_brendan_1 = 7,
    route_119_may_1 = 16,
    lilycove_may_2 = 23,
};

// Opens the file read-only and passes its real size, so tables or parties placed near the end are
// judged against the bytes actually present. A failure from open or size is returned as it is,
// before find_rival_places runs. The evolution table is always the fixed one; trainers can be
// moved on its own.
Result<Rival> find(const std::filesystem::path& file, std::string_view code,
                   const std::array<std::uint16_t, 3>& starters = retail,
                   std::uint32_t trainers = trainer_table) {
    Result<File> rom = File::open(file, OpenMode::read_only);
    if (!rom) return rom.failure();
    Result<std::uint64_t> size = rom->size();
    if (!size) return size.failure();
    return find_rival_places(*rom, *size, code, trainers, evolution_table, starters);
}

// Unlike find, this passes rom_size rather than the file's size, and always the game entry for
// AXVD, whatever code the Rival was found with. The file is opened again for each call, since
// rival_changes reads the new starters' second forms from it.
Result<std::vector<Change>> changes_for(const std::filesystem::path& file, const Rival& rival,
                                        const std::array<std::uint16_t, 3>& starters) {
    Result<File> rom = File::open(file, OpenMode::read_only);
    if (!rom) return rom.failure();
    return rival_changes(*rom, rom_size, evolution_table, rival, starters, *game_of("AXVD"));
}

// A Ruby ROM with the retail rival; gives the offsets of the last members' species.
std::vector<std::uint64_t> make_ruby(const std::filesystem::path& file) {
    // make_rom writes a file of rom_size bytes with this title and code; place_retail_rival then
    // fills in the trainers, evolutions and parties at the fixed offsets. The returned offsets
    // come in place order, 24 for Ruby, as RubyParty indexes them.
    testing::make_rom(file, "POKEMON RUBY", "AXVD", 0, rom_size);
    return testing::place_retail_rival(file, "AXVD", trainer_table, evolution_table, parties);
}

// Writes the word little-endian, low byte first, the way party addresses are read from trainer
// records; 0x12345678 becomes 78 56 34 12.
void poke_word(const std::filesystem::path& file, std::uint64_t at, std::uint32_t word) {
    testing::poke(file, at,
                  {static_cast<std::uint8_t>(word), static_cast<std::uint8_t>(word >> 8),
                   static_cast<std::uint8_t>(word >> 16), static_cast<std::uint8_t>(word >> 24)});
}

// The codes here differ only in their fourth letter within a game, and each still finds that game,
// so the first three letters decide. A two-letter code or an empty one gives nullptr, and the
// battle names come back in the listed order.
TEST(RivalTables, TheGameCodesFirstThreeLettersChooseTheBattles) {
    struct Case {
        std::string_view code;
        std::size_t trainers;
        std::vector<std::string_view> battles;
    };
    const std::vector<std::string_view> ruby_sapphire{"Route 103", "Route 110", "Route 119",
                                                      "Seegrasulb City"};
    const std::vector<std::string_view> emerald{"Route 103", "Metarost City", "Route 110",
                                                "Route 119", "Seegrasulb City"};
    const std::vector<std::string_view> kanto{"Labor",
                                              "Route 22",
                                              "Azuria City",
                                              "M.S. Anne",
                                              "Pokémon-Turm",
                                              "Silph Co.",
                                              "Route 22, später",
                                              "Pokémon-Liga",
                                              "Pokémon-Liga, Revanche"};
    const Case cases[] = {
        {"AXVE", 694, ruby_sapphire},
        {"AXPD", 694, ruby_sapphire},
        {"AXVJ", 694, ruby_sapphire},
        {"BPEE", 855, emerald},
        {"BPES", 855, emerald},
        {"BPRE", 742, kanto},
        {"BPGJ", 742, kanto},
        {"AX", 0, {}},
        {"", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const Game* game = game_of(c.code);
        if (c.battles.empty()) {
            EXPECT_EQ(game, nullptr);
            continue;
        }
        ASSERT_TRUE(game);
        EXPECT_EQ(game->trainer_count, c.trainers);
        std::vector<std::string_view> names;
        for (const RivalBattle& battle : game->battles) names.push_back(battle.name);
        EXPECT_EQ(names, c.battles);
    }
}

// A word is a bus address: the table starts at word - cartridge_base in the file and must end
// within both the file and the 32 MiB the bus reaches. The trainers take 694 * 0x28 = 27760 bytes
// and the evolutions 412 * 40 = 16480. A start 27759 bytes before the end therefore admits the
// evolutions but not the trainers.
TEST(RivalTables, AWordNamesATableOnlyWithRoomForItInsideTheFileAndTheBus) {
    constexpr std::uint64_t trainers_size = 694 * 0x28;
    constexpr std::uint64_t evolutions_size = 412 * 40;
    struct Case {
        const char* what;
        std::uint32_t word;
        std::uint64_t file_size;
        std::optional<std::uint32_t> trainers;  // for 694 trainers
        std::optional<std::uint32_t> evolutions;
    };
    const Case cases[] = {
        {"below the bus", 0x07FFFFFF, rom_size, std::nullopt, std::nullopt},
        {"far below the bus", 0x00001000, rom_size, std::nullopt, std::nullopt},
        {"the start of the file", cartridge_base, rom_size, 0, 0},
        {"past the end of the file", cartridge_base + rom_size, rom_size, std::nullopt,
         std::nullopt},
        {"the trainers exactly fit", cartridge_base + rom_size - trainers_size, rom_size,
         rom_size - trainers_size, rom_size - trainers_size},
        {"one byte short for the trainers", cartridge_base + rom_size - trainers_size + 1, rom_size,
         std::nullopt, rom_size - trainers_size + 1},
        {"the evolutions exactly fit", cartridge_base + rom_size - evolutions_size, rom_size,
         std::nullopt, rom_size - evolutions_size},
        {"one byte short for the evolutions", cartridge_base + rom_size - evolutions_size + 1,
         rom_size, std::nullopt, std::nullopt},
        {"a 40 MiB file: up to the bus's 32 MiB",
         static_cast<std::uint32_t>(cartridge_base + 32 * mib - trainers_size), 40 * mib,
         32 * mib - trainers_size, 32 * mib - trainers_size},
        {"a 40 MiB file: past the bus's 32 MiB",
         static_cast<std::uint32_t>(cartridge_base + 32 * mib - evolutions_size + 2), 40 * mib,
         std::nullopt, std::nullopt},
        {"the highest word", 0xFFFFFFFF, 40 * mib, std::nullopt, std::nullopt},
    };
    // Each word is checked against both tables, so their two sizes meet the same boundary cases.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(trainer_table_named_by(c.word, c.file_size, 694), c.trainers);
        EXPECT_EQ(evolution_table_named_by(c.word, c.file_size), c.evolutions);
    }
    // A count no bus could hold must not wrap around to a small table.
    EXPECT_EQ(trainer_table_named_by(cartridge_base, rom_size, SIZE_MAX / 8), std::nullopt);
    // 855 records need 855 * 0x28 = 34200 bytes, which fit from offset 0 of a 4 MiB file.
    EXPECT_EQ(trainer_table_named_by(cartridge_base, rom_size, 855), 0u);
}

// A row is 40 bytes at table + species * 40 and holds 8-byte entries: method, parameter, target
// species and two more bytes. Only the first entry's target is followed, and when there is none
// the species itself comes back.
TEST(RivalForms, TheSecondFormIsTheTargetOfTheFirstEvolutionEntry) {
    TempDir dir;
    const std::filesystem::path file = dir / "rom.gba";
    testing::make_rom(file, "POKEMON RUBY", "AXVD", 0, rom_size);
    const std::uint64_t row_of_treecko = evolution_table + std::uint64_t{treecko} * 40;
    // Treecko by level 16 into Grovyle, and a second entry that is not followed.
    testing::poke(file, row_of_treecko, {4, 0, 16, 0, 0x16, 0x01, 0, 0, 4, 0, 20, 0, 0x19, 0x01});
    // Grovyle's row holds a method but no species: nothing to follow.
    testing::poke(file, row_of_treecko + 40, {4, 0, 36, 0, 0, 0, 0, 0});
    // Mudkip's row is the last that fits in the file.
    const std::uint32_t near_end = static_cast<std::uint32_t>(rom_size - 8 - mudkip * 40);
    testing::place_evolution(file, near_end, mudkip, marshtomp);
    // The last species of the games' table evolves here, and bytes past the table look like rows.
    testing::place_evolution(file, evolution_table, 411, 23);
    testing::place_evolution(file, evolution_table, 412, 23);
    testing::place_evolution(file, evolution_table, 500, 23);

    struct Case {
        const char* what;
        std::uint32_t table;
        std::uint16_t species;
        std::uint16_t second;
    };
    // Species from 412 on lie beyond the 412 rows the games' table holds, so they get no second
    // form even where the bytes there look like rows.
    const Case cases[] = {
        {"Treecko evolves into Grovyle", evolution_table, treecko, grovyle},
        {"an entry that leads to species 0", evolution_table, grovyle, grovyle},
        {"a species without entries", evolution_table, tauros, tauros},
        {"the first entry ends the file", near_end, mudkip, marshtomp},
        {"the first entry past the end of the file", near_end + 1, mudkip, mudkip},
        {"the highest species' row past the end", evolution_table, 0xFFFF, 0xFFFF},
        {"the games' last species has its row", evolution_table, 411, 23},
        {"the first value past the games' species has none", evolution_table, 412, 412},
        {"nor has a value further on", evolution_table, 500, 500},
    };
    Result<File> rom = File::open(file, OpenMode::read_only);
    ASSERT_TRUE(rom.ok());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A row out of reach is not a failure: every case succeeds and differs only in the species
        // returned.
        Result<std::uint16_t> second = second_form_of(*rom, rom_size, c.table, c.species);
        ASSERT_TRUE(second.ok());
        EXPECT_EQ(*second, c.second);
    }
}

// Ruby has four battles times two rivals times three slots, 24 places, and the retail starters
// leave none alone. Each RivalPlace gives the battle, trainer, whether it is May's, the player's
// slot, the species offset, the species, the level and whether it is the second form.
TEST(RivalPlaces, TheRetailPartiesAreFoundInBothCopies) {
    TempDir dir;
    const std::filesystem::path file = dir / "rom.gba";
    const std::vector<std::uint64_t> at = make_ruby(file);
    Result<Rival> rival = find(file, "AXVE");
    ASSERT_TRUE(rival.ok());
    EXPECT_TRUE(rival->left_alone.empty());
    ASSERT_EQ(rival->places.size(), 24u);
    // Narrows make_ruby's 64-bit offset to the 32-bit species_at a RivalPlace holds.
    auto place = [&](std::size_t k) { return static_cast<std::uint32_t>(at[k]); };
    // The player's slot 0 (Treecko) meets the Torchic line, slot 2 (Mudkip) the Treecko line.
    EXPECT_EQ(rival->places[route_103_brendan_0],
              (RivalPlace{"Route 103", 523, false, 0, place(0), torchic, 5, false}));
    EXPECT_EQ(rival->places[route_103_may_2],
              (RivalPlace{"Route 103", 529, true, 2, place(5), treecko, 5, false}));
    EXPECT_EQ(rival->places[route_110_brendan_1],
              (RivalPlace{"Route 110", 527, false, 1, place(7), marshtomp, 20, true}));
    EXPECT_EQ(rival->places[lilycove_may_2],
              (RivalPlace{"Seegrasulb City", 664, true, 2, place(23), grovyle, 34, true}));
}

// Emerald adds a Rustboro battle after Route 103, giving 5 * 6 = 30 places, and Route 110 starts
// at index 12. Trainer numbers need not rise with the index: 769 lies between 592 and 600.
TEST(RivalPlaces, EmeraldHasTheBattleInRustboroToo) {
    TempDir dir;
    const std::filesystem::path file = dir / "rom.gba";
    testing::make_rom(file, "POKEMON EMER", "BPEE", 0, rom_size);
    const std::vector<std::uint64_t> at =
        testing::place_retail_rival(file, "BPEE", trainer_table, evolution_table, parties);
    Result<Rival> rival = find(file, "BPEE");
    ASSERT_TRUE(rival.ok());
    EXPECT_TRUE(rival->left_alone.empty());
    ASSERT_EQ(rival->places.size(), 30u);
    auto place = [&](std::size_t k) { return static_cast<std::uint32_t>(at[k]); };
    EXPECT_EQ(rival->places[6],
              (RivalPlace{"Metarost City", 592, false, 0, place(6), torchic, 15, false}));
    EXPECT_EQ(rival->places[10],
              (RivalPlace{"Metarost City", 769, true, 1, place(10), mudkip, 15, false}));
    EXPECT_EQ(rival->places[11],
              (RivalPlace{"Metarost City", 600, true, 2, place(11), treecko, 15, false}));
    EXPECT_EQ(rival->places[12],
              (RivalPlace{"Route 110", 524, false, 0, place(12), combusken, 20, true}));

    // Read as Ruby, the same file has no Rustboro battle; as Pinball, no rival at all.
    EXPECT_EQ(find(file, "AXVE")->places.size(), 24u);
    // BPPE names no game with rival battles, so both lists come back empty, and the zero count
    // shows no bytes were read to get there.
    testing::CountingFileSystem counted;
    Result<Rival> none = find(file, "BPPE");
    ASSERT_TRUE(none.ok());
    EXPECT_TRUE(none->places.empty());
    EXPECT_TRUE(none->left_alone.empty());
    EXPECT_EQ(counted.bytes_read, 0u);
}

// Each place must get the new starter of its slot in the form it had: the first form on Route 103,
// and the second form from the rows placed here for later battles.
TEST(RivalChanges, BothCopiesGetTheNewStarterOfTheirSlotInTheSameForm) {
    TempDir dir;
    const std::filesystem::path file = dir / "rom.gba";
    const std::vector<std::uint64_t> at = make_ruby(file);
    // Without these rows, each new starter's second form would be the species itself, as the next
    // test shows.
    testing::place_evolution(file, evolution_table, bulbasaur, ivysaur);
    testing::place_evolution(file, evolution_table, charmander, charmeleon);
    testing::place_evolution(file, evolution_table, squirtle, wartortle);
    Result<Rival> rival = find(file, "AXVE");
    ASSERT_TRUE(rival.ok());
    Result<std::vector<Change>> changes =
        changes_for(file, *rival, {bulbasaur, charmander, squirtle});
    ASSERT_TRUE(changes.ok());

    // For the player's slots 0, 1, 2: Charmander, Squirtle, Bulbasaur on Route 103, Brendan's and
    // May's; then Charmeleon, Wartortle, Ivysaur three battles long.
    const std::vector<std::vector<std::uint8_t>> bytes{
        {0x04, 0x00}, {0x07, 0x00}, {0x01, 0x00}, {0x04, 0x00}, {0x07, 0x00}, {0x01, 0x00},
        {0x05, 0x00}, {0x08, 0x00}, {0x02, 0x00}, {0x05, 0x00}, {0x08, 0x00}, {0x02, 0x00},
        {0x05, 0x00}, {0x08, 0x00}, {0x02, 0x00}, {0x05, 0x00}, {0x08, 0x00}, {0x02, 0x00},
        {0x05, 0x00}, {0x08, 0x00}, {0x02, 0x00}, {0x05, 0x00}, {0x08, 0x00}, {0x02, 0x00},
    };
    // There is one change per place, in place order, so change k is written at make_ruby's offset
    // k.
    ASSERT_EQ(changes->size(), bytes.size());
    for (std::size_t k = 0; k < bytes.size(); ++k) {
        EXPECT_EQ((*changes)[k], (Change{PlaceKind::rival, static_cast<std::uint32_t>(at[k]), bytes[k]})) << k;
    }

    // Written, they change those bytes and no other: the levels and first members stay.
    std::vector<std::uint8_t> expected = testing::read_bytes(file);
    for (const Change& change : *changes) {
        std::copy(change.bytes.begin(), change.bytes.end(), expected.begin() + change.offset);
        testing::poke(file, change.offset, change.bytes);
    }
    EXPECT_TRUE(testing::read_bytes(file) == expected);

    // And they are the rival's places for the new starters, in the same forms.
    Result<Rival> again = find(file, "AXVE", {bulbasaur, charmander, squirtle});
    ASSERT_TRUE(again.ok());
    EXPECT_TRUE(again->left_alone.empty());
    ASSERT_EQ(again->places.size(), rival->places.size());
    for (std::size_t k = 0; k < again->places.size(); ++k) {
        EXPECT_EQ(again->places[k].form, rival->places[k].form) << k;
        EXPECT_EQ(again->places[k].level, rival->places[k].level) << k;
    }
}

// A change is made only where the bytes would differ. The count is 8 for the four battles' two
// rivals facing one player slot, 2 for only Route 103's pair, and 0 for the retail starters.
TEST(RivalChanges, ASecondFormIsTheNewSpeciesItselfWhereItDoesNotEvolve) {
    struct Case {
        const char* what;
        std::array<std::uint16_t, 3> starters;
        // The new species of the Route 103 and the Route 110 party for the player's slot 0 (the
        // rival's slot 1), or none where it stays.
        std::optional<std::uint16_t> first;
        std::optional<std::uint16_t> second;
        std::size_t changes;
    };
    const Case cases[] = {
        {"slot 1 does not evolve", {treecko, tauros, mudkip}, tauros, tauros, 8},
        {"slot 1's row lies past the end of the file",
         {treecko, 0xFFFF, mudkip},
         0xFFFF,
         0xFFFF,
         8},
        // Marshtomp evolves into nothing here: the later battles keep it.
        {"slot 2 becomes its own second form",
         {treecko, torchic, marshtomp},
         std::nullopt,
         std::nullopt,
         2},
        {"the starters as they are", retail, std::nullopt, std::nullopt, 0},
    };
    TempDir dir;
    const std::filesystem::path file = dir / "rom.gba";
    const std::vector<std::uint64_t> at = make_ruby(file);
    // The rival is found once, with the retail starters, and reused. changes_for opens the file
    // read-only, so every case starts from the same bytes.
    Result<Rival> rival = find(file, "AXVE");
    ASSERT_TRUE(rival.ok());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Result<std::vector<Change>> changes = changes_for(file, *rival, c.starters);
        ASSERT_TRUE(changes.ok());
        EXPECT_EQ(changes->size(), c.changes);
        // Returns the species written at an offset, read back from two little-endian bytes, or
        // nullopt when no change touches that place.
        auto written = [&](std::uint64_t offset) -> std::optional<std::uint16_t> {
            for (const Change& change : *changes) {
                if (change.offset == offset) {
                    return static_cast<std::uint16_t>(change.bytes[0] | change.bytes[1] << 8);
                }
            }
            return std::nullopt;
        };
        // Brendan's and May's Route 103 places for the player's slot 0 must get the same species.
        EXPECT_EQ(written(at[route_103_brendan_0]), c.first);
        EXPECT_EQ(written(at[route_103_may_0]), c.first);
        EXPECT_EQ(written(at[route_110_brendan_0]), c.second);
    }
}

TEST(RivalPlaces, AStarterWithoutEvolutionsTakesTheFormOfTheBattle) {
    // An earlier edit gave the player's slot 0 a Tauros rival everywhere: putting Torchic back must
    // give Combusken again from Route 110 on, as the retail game has it.
    TempDir dir;
    const std::filesystem::path file = dir / "rom.gba";
    const std::vector<std::uint64_t> at = make_ruby(file);
    // Stepping by 3 hits indices 0, 3, 6 up to 21: the slot-0 place of every Brendan and May
    // group. All eight places facing the player's slot 0 then hold Tauros.
    for (std::size_t k = 0; k < at.size(); k += 3) testing::poke(file, at[k], {tauros, 0});
    const std::array<std::uint16_t, 3> starters{treecko, tauros, mudkip};
    Result<Rival> rival = find(file, "AXVE", starters);
    ASSERT_TRUE(rival.ok());
    EXPECT_TRUE(rival->left_alone.empty());
    ASSERT_EQ(rival->places.size(), 24u);
    // Tauros has no evolution, so the form can only come from the battle: 0 on Route 103 and 1
    // from Route 110 on.
    EXPECT_EQ(rival->places[route_103_brendan_0].form, 0u);
    EXPECT_EQ(rival->places[route_110_brendan_0].form, 1u);

    // With the retail starters back, all eight Tauros places change. Changes 0 and 1, at at[0] and
    // at[3], get one value; changes 2 to 7, from at[6] to at[21], get the other.
    Result<std::vector<Change>> changes = changes_for(file, *rival, retail);
    ASSERT_TRUE(changes.ok());
    ASSERT_EQ(changes->size(), 8u);
    EXPECT_EQ((*changes)[0], (Change{PlaceKind::rival, static_cast<std::uint32_t>(at[0]), {0x18, 0x01}}));
    EXPECT_EQ((*changes)[1], (Change{PlaceKind::rival, static_cast<std::uint32_t>(at[3]), {0x18, 0x01}}));
    EXPECT_EQ((*changes)[2], (Change{PlaceKind::rival, static_cast<std::uint32_t>(at[6]), {0x19, 0x01}}));
    EXPECT_EQ((*changes)[7], (Change{PlaceKind::rival, static_cast<std::uint32_t>(at[21]), {0x19, 0x01}}));
}

TEST(RivalPlaces, APartyThatIsNotTheExpectedOneIsLeftAloneWithTheReason) {
    // Each case changes the party of May's Route 119 battle for the player's slot 1, trainer 537,
    // whose last member is Marshtomp at level 31.
    constexpr std::uint64_t record = trainer_table + 537 * 0x28;
    constexpr std::uint64_t moved = 0x380000;  // a party of its own
    using Edit = std::function<void(const std::filesystem::path&, std::uint64_t species_at)>;
    struct Case {
        const char* what;
        Edit edit;
        std::optional<RivalProblem> why;
        std::uint64_t species_at = 0;  // where no reason: the place's species, 0 for unmoved
    };
    const Case cases[] = {
        {"a hack made it Pikachu",
         [](auto& file, std::uint64_t at) {
             testing::poke(file, at, {25, 0});
         },
         RivalProblem::unexpected_species},
        {"the third form, Swampert",
         [](auto& file, std::uint64_t at) {
             testing::poke(file, at, {0x1D, 0x01});
         },
         RivalProblem::unexpected_species},
        {"the line of another slot, Grovyle",
         [](auto& file, std::uint64_t at) {
             testing::poke(file, at, {0x16, 0x01});
         },
         RivalProblem::unexpected_species},
        {"Mudkip in a later battle is still the line",
         [](auto& file, std::uint64_t at) {
             testing::poke(file, at, {0x1B, 0x01});
         },
         std::nullopt},
        {"party flags the games do not know",
         [](auto& file, std::uint64_t) { testing::poke(file, record, {4}); },
         RivalProblem::unknown_party_flags},
        {"no members", [](auto& file, std::uint64_t) { testing::poke(file, record + 0x20, {0}); },
         RivalProblem::empty_party},
        {"members with moves, 16 bytes each",
         [](auto& file, std::uint64_t) {
             // With flags 1, members are 16 bytes, so the second of two sits at moved + 16 and its
             // species 4 bytes in.
             testing::place_trainer(file, trainer_table, 537, 1, 2, moved);
             testing::place_member(file, moved + 16, 31, marshtomp);
         },
         std::nullopt, moved + 16 + 4},
        {"party flags 3 too",
         [](auto& file, std::uint64_t) {
             // Flags 3 also gives 16-byte members, so the third of three sits at moved + 32.
             testing::place_trainer(file, trainer_table, 537, 3, 3, moved);
             testing::place_member(file, moved + 32, 31, marshtomp);
         },
         std::nullopt, moved + 32 + 4},
        {"a party address below the bus",
         [](auto& file, std::uint64_t) { poke_word(file, record + 0x24, 0x00380000); },
         RivalProblem::party_outside_file},
        {"a party address past the end of the file",
         [](auto& file, std::uint64_t) {
             poke_word(file, record + 0x24, static_cast<std::uint32_t>(cartridge_base + rom_size));
         },
         RivalProblem::party_outside_file},
        {"the last member cut off by the end of the file",
         [](auto& file, std::uint64_t) {
             // Two 8-byte members from rom_size - 15 end one byte past the file, so the last
             // member does not fit.
             testing::place_trainer(file, trainer_table, 537, 0, 2, rom_size - 15);
         },
         RivalProblem::party_outside_file},
        {"the party ends the file",
         [](auto& file, std::uint64_t) {
             // From rom_size - 16, the two members end exactly at the file's end, and the place is
             // kept with its species at rom_size - 4.
             testing::place_trainer(file, trainer_table, 537, 0, 2, rom_size - 16);
             testing::place_member(file, rom_size - 8, 31, marshtomp);
         },
         std::nullopt, rom_size - 8 + 4},
    };
    TempDir dir;
    const std::filesystem::path file = dir / "rom.gba";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // make_ruby rebuilds the file on every pass, so no case sees an earlier case's edit.
        const std::vector<std::uint64_t> at = make_ruby(file);
        c.edit(file, at[route_119_may_1]);
        Result<Rival> rival = find(file, "AXVE");
        ASSERT_TRUE(rival.ok());
        // A left-alone place drops out of places and gets no change, so 23 of 24 remain and
        // nothing is written at its old offset.
        if (c.why) {
            EXPECT_EQ(rival->left_alone,
                      (std::vector<RivalLeftAlone>{{"Route 119", 537, true, 1, *c.why}}));
            EXPECT_EQ(rival->places.size(), 23u);
            // The changes leave it alone as well.
            Result<std::vector<Change>> changes =
                changes_for(file, *rival, {bulbasaur, charmander, squirtle});
            ASSERT_TRUE(changes.ok());
            EXPECT_EQ(changes->size(), 23u);
            for (const Change& change : *changes) EXPECT_NE(change.offset, at[route_119_may_1]);
            continue;
        }
        EXPECT_TRUE(rival->left_alone.empty());
        ASSERT_EQ(rival->places.size(), 24u);
        const RivalPlace& place = rival->places[route_119_may_1];
        EXPECT_EQ(place.trainer, 537);
        // Where the party moved, species_at follows the party address instead of the retail
        // offset.
        EXPECT_EQ(place.species_at, c.species_at != 0 ? c.species_at : at[route_119_may_1]);
    }
}

TEST(RivalPlaces, TrainersPastTheEndOfAShortTableAreLeftAlone) {
    // The table ends the file right after trainer 662: Lilycove's 663 to 666 lie past it.
    TempDir dir;
    const std::filesystem::path file = dir / "rom.gba";
    // 663 records of 0x28 bytes end exactly at rom_size, so trainers 0 to 662 fit and 663 onward
    // lie past the end.
    const std::uint32_t table = static_cast<std::uint32_t>(rom_size - 663 * 0x28);
    testing::make_rom(file, "POKEMON RUBY", "AXVD", 0, rom_size);
    testing::place_retail_rival(file, "AXVD", table, evolution_table, parties);
    // Sets the file back to rom_size, so nothing the placement wrote past it remains.
    std::filesystem::resize_file(file, rom_size);

    Result<Rival> rival = find(file, "AXVD", retail, table);
    ASSERT_TRUE(rival.ok());
    // The reasons come in place order, not trainer order: 664 is May's slot 2, so it follows 665
    // and 666.
    const std::vector<RivalLeftAlone> past{
        {"Seegrasulb City", 663, false, 1, RivalProblem::trainer_outside_table},
        {"Seegrasulb City", 665, true, 0, RivalProblem::trainer_outside_table},
        {"Seegrasulb City", 666, true, 1, RivalProblem::trainer_outside_table},
        {"Seegrasulb City", 664, true, 2, RivalProblem::trainer_outside_table},
    };
    EXPECT_EQ(rival->left_alone, past);
    // Brendan's slot 1 and all of May's Lilycove places are gone, which leaves 20; the last kept
    // place, Brendan's slot 2, is trainer 661.
    ASSERT_EQ(rival->places.size(), 20u);
    EXPECT_EQ(rival->places.back().trainer, 661);
}

// Several trainers may name one party. It is kept only while one species written at one offset
// serves every place that shares it.
TEST(RivalPlaces, APartySharedBySlotsThatWouldNeedTwoSpeciesIsLeftAlone) {
    TempDir dir;
    const std::filesystem::path file = dir / "rom.gba";
    const std::vector<std::uint64_t> at = make_ruby(file);
    // The species sits 12 bytes past the party's start: it is the second of two 8-byte members, 4
    // bytes in.
    const std::uint64_t route_103_brendan_0_party = at[route_103_brendan_0] - 12;

    // May's Route 103 party for slot 0 is Brendan's: the same slot, so one change serves both.
    testing::place_trainer(file, trainer_table, 532, 0, 2, route_103_brendan_0_party);
    Result<Rival> rival = find(file, "AXVE");
    ASSERT_TRUE(rival.ok());
    EXPECT_TRUE(rival->left_alone.empty());
    EXPECT_EQ(rival->places[route_103_may_0].species_at, at[route_103_brendan_0]);
    Result<std::vector<Change>> changes =
        changes_for(file, *rival, {bulbasaur, charmander, squirtle});
    ASSERT_TRUE(changes.ok());
    // Both places share one offset, so the 24 places yield 23 changes.
    EXPECT_EQ(changes->size(), 23u);
    EXPECT_EQ(changes->front(), (Change{PlaceKind::rival, static_cast<std::uint32_t>(at[0]), {0x04, 0x00}}));

    // With the Torchic line in two slots, Brendan's parties for the player's slots 0 and 1 sharing
    // one would need both slots' new species at once.
    make_ruby(file);
    // Indices 1, 4, 7 and so on are slot 1 of each group. Only 1 and 4 are Route 103 and get the
    // first-form bytes; the rest get the second-form ones.
    for (std::size_t k = 1; k < at.size(); k += 3) {
        testing::poke(
            file, at[k],
            k < 6 ? std::vector<std::uint8_t>{0x18, 0x01} : std::vector<std::uint8_t>{0x19, 0x01});
    }
    // Trainer 526, Brendan's Route 103 party for slot 1, now points at his slot-0 party, so one
    // offset would need the new species of two slots.
    testing::place_trainer(file, trainer_table, 526, 0, 2, route_103_brendan_0_party);
    rival = find(file, "AXVE", {treecko, torchic, torchic});
    ASSERT_TRUE(rival.ok());
    EXPECT_EQ(rival->left_alone, (std::vector<RivalLeftAlone>{
                                     {"Route 103", 523, false, 0, RivalProblem::shared_party},
                                     {"Route 103", 526, false, 1, RivalProblem::shared_party},
                                 }));
    // Both sharing places drop out, leaving 22.
    EXPECT_EQ(rival->places.size(), 22u);

    // The same slot, but species bytes one byte apart: no two writes could both hold. Species 257
    // reads the same from either place.
    make_ruby(file);
    testing::poke(file, at[route_103_brendan_0], {0x01, 0x01, 0x01});
    // May's slot-0 party now starts one byte later, so her species_at is Brendan's plus one, and
    // two-byte writes at the two offsets would overlap.
    testing::place_trainer(file, trainer_table, 532, 0, 2, route_103_brendan_0_party + 1);
    rival = find(file, "AXVE", {treecko, 257, mudkip});
    ASSERT_TRUE(rival.ok());
    // Other places may be left alone for other reasons here, so only the shared_party entries are
    // compared.
    std::vector<RivalLeftAlone> shared;
    for (const RivalLeftAlone& left : rival->left_alone) {
        if (left.why == RivalProblem::shared_party) shared.push_back(left);
    }
    EXPECT_EQ(shared, (std::vector<RivalLeftAlone>{
                          {"Route 103", 523, false, 0, RivalProblem::shared_party},
                          {"Route 103", 532, true, 0, RivalProblem::shared_party},
                      }));
}

TEST(RivalPlaces, AFailingReadIsAFailure) {
    TempDir dir;
    const std::filesystem::path file = dir / "rom.gba";
    make_ruby(file);
    testing::FaultyFileSystem faulty;
    Result<Rival> rival = find(file, "AXVE");
    ASSERT_TRUE(rival.ok());
    const std::size_t finding = faulty.calls(testing::Call::read);
    ASSERT_GT(finding, 0u);
    // Each read of the successful search is made to fail in turn, and every one must surface as
    // read_failed and leave no file open.
    for (std::size_t nth = 1; nth <= finding; ++nth) {
        SCOPED_TRACE(nth);
        faulty.fail({testing::Call::read, nth});
        EXPECT_EQ(find(file, "AXVE").failure(), Failure::read_failed);
        EXPECT_EQ(faulty.open_files(), 0u);
    }

    // The second forms of the new starters are read too.
    faulty.fail({testing::Call::read, 1});
    EXPECT_EQ(changes_for(file, *rival, {bulbasaur, charmander, squirtle}).failure(),
              Failure::read_failed);
}

}  // namespace
}  // namespace kestrivo::rom
