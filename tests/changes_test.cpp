// Reading what a ROM holds at its places, and writing a list of changes all or none.
#include "rom/edits/changes.h"

#include <gtest/gtest.h>

#include "counting_file_system.h"
#include "rom/games/evolutions.h"
#include "rom/games/first_battle.h"
#include "rom/games/identity.h"
#include "rom/games/rival.h"
#include "rom/games/starter_code.h"
#include "rom/games/starter_table.h"
#include "test_support.h"

namespace kestrivo::rom {
namespace {

using testing::TempDir;

constexpr std::uint32_t ruby_table = 0x3F76C4;
constexpr std::uint32_t ruby_level = 0x821A8;
constexpr std::uint32_t ruby_battle = 0x0B8EC;
// Bulbasaur, Charmander, Squirtle.
constexpr std::array<std::uint16_t, starter_count> classic{1, 4, 7};

class Changes : public ::testing::Test {
  protected:
    void SetUp() override {
        descriptors_before = testing::open_descriptors();
        testing::make_rom(rom, "POKEMON RUBY", "AXVE");
        testing::place_retail_code(rom, testing::ruby_1_0);
        testing::poke(rom, ruby_table, {0x15, 0x01, 0x18, 0x01, 0x1B, 0x01});
    }
    // Whatever a test did, it left no file open.
    void TearDown() override { EXPECT_EQ(testing::open_descriptors(), descriptors_before); }

    Identity identity() {
        Result<Identity> found = identify_rom(rom);
        EXPECT_TRUE(found.ok());
        return found.ok() ? *found : Identity{};
    }
    ChangeList changes(const StarterValues& chosen) {
        Result<ChangeList> list = make_changes(identity(), chosen);
        EXPECT_TRUE(list.ok());
        return list.ok() ? *list : ChangeList{};
    }

    TempDir dir;
    std::filesystem::path rom = dir / "rom.gba";
    std::size_t descriptors_before = 0;
};

TEST_F(Changes, ReadsWhatTheRomHoldsAtItsPlaces) {
    Result<File> file = File::open(rom, OpenMode::read_only);
    ASSERT_TRUE(file.ok());
    Result<StarterValues> values = read_values(*file, identity().places);
    ASSERT_TRUE(values.ok());
    EXPECT_EQ(*values, (StarterValues{{277, 280, 283}, 5, 286, 2, 0}));

    EXPECT_EQ(read_values(*file, Places{}).failure(), Failure::no_table_offset);
    // Without a level or a first battle found, there is none to read.
    values = read_values(*file, Places{ruby_table, {}, {}, {}, {}, {}, {}, {}});
    EXPECT_EQ(*values, (StarterValues{{277, 280, 283}, std::nullopt, std::nullopt, std::nullopt}));
}

TEST_F(Changes, WriteEveryChosenPlaceAndNothingElse) {
    const std::vector<std::uint8_t> before = testing::read_bytes(rom);
    ASSERT_TRUE(apply_changes(rom, changes({classic, 42, 300, 7})).ok());

    std::vector<std::uint8_t> expected = before;
    const std::pair<std::uint32_t, std::vector<std::uint8_t>> written[] = {
        {ruby_table, {1, 0, 4, 0, 7, 0}},
        {ruby_level, {42}},
        // movs r1, #150; lsls r1, r1, #1: 300 in the game's own form.
        {ruby_battle, {0x96, 0x21, 0x49, 0x00}},
        {ruby_battle + 14, {7}},
    };
    for (const auto& [offset, bytes] : written) {
        std::copy(bytes.begin(), bytes.end(), expected.begin() + offset);
    }
    EXPECT_TRUE(testing::read_bytes(rom) == expected);

    // Found again in its new form, and read back as chosen.
    Result<File> file = File::open(rom, OpenMode::read_only);
    ASSERT_TRUE(file.ok());
    EXPECT_EQ(*read_values(*file, identity().places), (StarterValues{classic, 42, 300, 7, 0}));
}

TEST_F(Changes, APlaceLeftEmptyIsNotWritten) {
    const std::vector<std::uint8_t> before = testing::read_bytes(rom);
    ASSERT_TRUE(apply_changes(rom, changes({classic, {}, {}, {}})).ok());
    std::vector<std::uint8_t> expected = before;
    std::copy_n(std::begin({1, 0, 4, 0, 7, 0}), 6, expected.begin() + ruby_table);
    // The retail form of the first battle stays as it is.
    EXPECT_TRUE(testing::read_bytes(rom) == expected);
}

TEST_F(Changes, AValueWithoutItsPlaceOrOutsideWhatThePlaceHoldsMakesNoList) {
    Identity found = identity();
    Identity without_level = found;
    without_level.places.level_offset.reset();
    Identity without_battle = found;
    without_battle.places.first_battle.reset();
    // The same places in FireRed, whose first battle is the rival's: there is none to find.
    Identity kanto = without_battle;
    kanto.header.game_code = "BPRE";
    struct Case {
        const char* what;
        Identity rom;
        StarterValues chosen;
        Failure failure;
    };
    const Case cases[] = {
        {"no table", Identity{}, {classic, {}, {}, {}}, Failure::no_table_offset},
        {"a level without its place", without_level, {classic, 5, {}, {}},
         Failure::no_level_offset},
        {"an opponent without its place", without_battle, {classic, {}, 1, {}},
         Failure::no_first_battle},
        {"its level without its place", without_battle, {classic, {}, {}, 5},
         Failure::no_first_battle},
        {"an opponent in a game without a wild one", kanto, {classic, {}, 1, {}},
         Failure::no_wild_first_battle},
        {"its level there", kanto, {classic, {}, {}, 5}, Failure::no_wild_first_battle},
        {"level 0", found, {classic, 0, {}, {}}, Failure::level_out_of_range},
        {"level 101", found, {classic, 101, {}, {}}, Failure::level_out_of_range},
        {"opponent's level 0", found, {classic, {}, {}, 0}, Failure::level_out_of_range},
        {"species 511", found, {classic, {}, 511, {}}, Failure::species_out_of_range},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(make_changes(c.rom, c.chosen).failure(), c.failure);
    }
}

TEST_F(Changes, AFileThatIsGoneOrCannotBeWrittenFailsWithoutBeingCreated) {
    const ChangeList list = changes({classic, {}, {}, {}});
    const std::filesystem::path gone = dir / "gone.gba";
    EXPECT_EQ(apply_changes(gone, list).failure(), Failure::open_failed);
    EXPECT_FALSE(std::filesystem::exists(gone));
    EXPECT_EQ(apply_changes(dir.path(), list).failure(), Failure::open_failed);

    if (!testing::writes_read_only_files()) {
        std::filesystem::permissions(rom, std::filesystem::perms::owner_read);
        EXPECT_EQ(apply_changes(rom, list).failure(), Failure::read_only);
    }
}

TEST_F(Changes, AListIsWrittenOnlyIntoTheRomItWasMadeFor) {
    const ChangeList list = changes({classic, 42, {}, {}});
    // Another build of the game in its place: its table and level lie elsewhere.
    testing::make_rom(rom, "POKEMON RUBY", "AXVE", 1);
    testing::place_starter_code(rom, 0x109E70, 0x3F76E0);
    testing::place_level_call(rom, 0x821BA, 0x109E70, 5);
    const std::vector<std::uint8_t> other = testing::read_bytes(rom);
    EXPECT_EQ(apply_changes(rom, list).failure(), Failure::rom_changed);
    EXPECT_TRUE(testing::read_bytes(rom) == other);
}

// Another program may write the same ROM between its read and a save (kestrivo-cli beside the
// window, or between the CLI's own read and write): changes made against the bytes read then
// would mix with the new ones, so nothing is written.
TEST_F(Changes, AListIsWrittenOnlyWhileEveryPlaceHoldsWhatItHeldWhenRead) {
    struct Case {
        const char* what;
        std::uint64_t at;  // 0: nothing changes
        std::vector<std::uint8_t> bytes;
    };
    const std::vector<std::uint64_t> parties = testing::place_retail_rival(
        rom, "AXVE", testing::ruby_1_0.trainer_table, testing::ruby_1_0.evolution_table, 0x300000);
    const Case cases[] = {
        {"unchanged", 0, {}},
        {"the starters", ruby_table, {1, 0, 4, 0, 7, 0}},
        {"the level", ruby_level, {9}},
        {"the first battle's opponent", ruby_battle, {0x90, 0x21, 0x49, 0x00}},
        {"the first battle's level", ruby_battle + 14, {9}},
        {"a party of the rival", parties[7], {0x05, 0x00}},
    };
    const std::vector<std::uint8_t> pristine = testing::read_bytes(rom);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::write_bytes(rom, pristine);
        // As the CLI does: one handle identifies, makes the list and writes it.
        Result<File> file = open_for_writing(rom);
        ASSERT_TRUE(file.ok());
        Result<Identity> found = identify(*file);
        ASSERT_TRUE(found.ok());
        ASSERT_EQ(found->rival.places.size(), 24u);
        Result<ChangeList> list = make_changes_with_rival(*file, *found, {classic, 42, {}, {}});
        ASSERT_TRUE(list.ok());
        if (c.at != 0) testing::poke(rom, c.at, c.bytes);
        const std::vector<std::uint8_t> before = testing::read_bytes(rom);
        const Status written = write_list(*file, *list);
        ASSERT_TRUE(file->close().ok());
        if (c.at == 0) {
            EXPECT_TRUE(written.ok());
            EXPECT_EQ(testing::read_bytes(rom)[ruby_table + 2], 4);
            continue;
        }
        EXPECT_EQ(written.failure(), Failure::rom_changed);
        EXPECT_TRUE(testing::read_bytes(rom) == before);
    }
}

TEST_F(Changes, AChangePastTheEndIsRefusedWholeAndTheFileKeepsItsSize) {
    Result<File> file = File::open(rom, OpenMode::read_write);
    ASSERT_TRUE(file.ok());
    const std::uint64_t size = std::filesystem::file_size(rom);
    const std::vector<std::uint8_t> before = testing::read_bytes(rom);
    const Change last_byte{PlaceKind::level, static_cast<std::uint32_t>(size - 1), {9}};
    const Change one_past{PlaceKind::starters, static_cast<std::uint32_t>(size - 5),
                          {1, 2, 3, 4, 5, 6}};
    const std::vector<Change> changes{last_byte, one_past};
    EXPECT_EQ(write_changes(*file, changes).failure(), Failure::place_past_end);
    EXPECT_TRUE(testing::read_bytes(rom) == before);

    ASSERT_TRUE(write_changes(*file, std::vector<Change>{last_byte}).ok());
    ASSERT_TRUE(file->close().ok());
    EXPECT_EQ(std::filesystem::file_size(rom), size);
    EXPECT_EQ(testing::read_bytes(rom).back(), 9);
}

TEST_F(Changes, PathsWithNonAsciiLettersWork) {
    // Letters of Windows-1252 and Japanese ones outside it: on Windows only the wide file calls
    // reach both, whatever the code page.
    for (const char8_t* name :
         {u8"Pokémon Rubin – Kopie.gba", u8"ポケモン ルビー.gba", u8"ポケモン/Rubin.gba"}) {
        SCOPED_TRACE(reinterpret_cast<const char*>(name));
        const std::filesystem::path copy = dir.path() / name;
        std::filesystem::create_directories(copy.parent_path());
        std::filesystem::copy_file(rom, copy);
        Result<Identity> found = identify_rom(copy);
        ASSERT_TRUE(found.ok());
        EXPECT_EQ(found->places.table_offset, ruby_table);
        Result<ChangeList> list = make_changes(*found, {classic, {}, {}, {}});
        ASSERT_TRUE(list.ok());
        ASSERT_TRUE(apply_changes(copy, *list).ok());
        EXPECT_EQ(testing::read_bytes(copy)[ruby_table + 2], 4);
    }
}

// The rival's parties, found through the trainer and evolution tables, follow the new starters
// in the same save, and the ROM is still the same ROM for the next one.
TEST(RivalFollows, TheStartersOfEverySaveWithTheSameIdentity) {
    TempDir dir;
    const std::filesystem::path rom = dir / "rom.gba";
    struct Case {
        const char* what;
        std::string code;
        bool retail;  // the code at the known build's places, else moved and searched for
    };
    const Case cases[] = {
        {"English Ruby 1.0, confirmed at its places", "AXVE", true},
        {"German Ruby, searched", "AXVD", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::make_rom(rom, "POKEMON RUBY", c.code);
        testing::RetailBuild build = testing::ruby_1_0;
        if (!c.retail) {
            build.function += 0x100;
            build.trainer_function += 0x100;
            build.trainer_table += 0x100;
            build.evolution_table += 0x100;
        }
        testing::place_retail_code(rom, build);
        testing::poke(rom, build.table, {0x15, 0x01, 0x18, 0x01, 0x1B, 0x01});
        if (!c.retail) {
            // Without a known place, the evolution table is found through its function.
            std::vector<std::uint8_t> code(evolution_function.begin(), evolution_function.end());
            const std::uint32_t address = cartridge_base + build.evolution_table;
            for (int shift = 0; shift < 32; shift += 8) {
                code.push_back(static_cast<std::uint8_t>(address >> shift));
            }
            testing::poke(rom, 0x50000, code);
        }
        const std::vector<std::uint64_t> rival = testing::place_retail_rival(
            rom, c.code, build.trainer_table, build.evolution_table, 0x300000);
        // Ivysaur and Charmeleon are Bulbasaur's and Charmander's second forms.
        testing::place_evolution(rom, build.evolution_table, 1, 2);
        testing::place_evolution(rom, build.evolution_table, 4, 5);

        const Identity before = *identify_rom(rom);
        ASSERT_EQ(before.rival.places.size(), 24u);
        Identity shown = before;
        for (const std::array<std::uint16_t, 3>& starters :
             {std::array<std::uint16_t, 3>{1, 4, 7}, std::array<std::uint16_t, 3>{4, 7, 1}}) {
            Result<File> file = File::open(rom, OpenMode::read_only);
            ASSERT_TRUE(file.ok());
            Result<ChangeList> list = make_changes_with_rival(*file, shown, {starters, {}, {}, {}});
            ASSERT_TRUE(file->close().ok());
            ASSERT_TRUE(list.ok());
            ASSERT_TRUE(apply_changes(rom, *list).ok());

            const std::vector<std::uint8_t> bytes = testing::read_bytes(rom);
            const Identity after = *identify_rom(rom);
            EXPECT_TRUE(after == before);
            shown = after;
            for (const RivalPlace& place : after.rival.places) {
                // Squirtle (7) has no evolution here: its one form stands for both.
                const std::uint16_t first =
                    starters[rival_slot(*game_of(c.code), place.player_slot)];
                const std::uint16_t expected =
                    place.form == 1 && first != 7 ? static_cast<std::uint16_t>(first + 1) : first;
                EXPECT_EQ(place.species, expected) << place.battle << ' ' << place.trainer;
                EXPECT_EQ(bytes[place.species_at] | bytes[place.species_at + 1] << 8, expected);
            }
        }
        EXPECT_EQ(rival.size(), 24u);
    }
}

// A hack may put a rival party's last member on another place of a save: writing the party would
// change that place behind the user's back. Each case gives the table the species that the
// party's bytes read as, so that the party carries the expected line.
TEST_F(Changes, ARivalPartyOnAnotherPlaceIsLeftAloneAndThatPlaceGetsWhatWasChosen) {
    struct Case {
        const char* what;
        std::uint32_t species_at;
        std::vector<std::uint8_t> table;
    };
    const Case cases[] = {
        {"on the starter table's third slot", ruby_table + 4, {0x15, 0x01, 0x18, 0x01, 0x18, 0x01}},
        {"on the level and its instruction", ruby_level, {0x15, 0x01, 0x05, 0x21, 0x1B, 0x01}},
        {"on the first battle's code", ruby_battle, {0x15, 0x01, 0x8F, 0x21, 0x1B, 0x01}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        testing::poke(rom, ruby_table, c.table);
        testing::place_retail_rival(rom, "AXVE", testing::ruby_1_0.trainer_table,
                                    testing::ruby_1_0.evolution_table, 0x300000);
        // Brendan's first party against the player's first slot: one member, ending there.
        testing::place_trainer(rom, testing::ruby_1_0.trainer_table, 523, 0, 1, c.species_at - 4);
        const Identity found = identity();
        EXPECT_TRUE(std::none_of(found.rival.places.begin(), found.rival.places.end(),
                                 [](const RivalPlace& place) { return place.trainer == 523; }));
        EXPECT_TRUE(std::count(found.rival.left_alone.begin(), found.rival.left_alone.end(),
                               RivalLeftAlone{"Route 103", 523, false, 0,
                                              RivalProblem::on_other_place}) == 1);

        Result<File> file = File::open(rom, OpenMode::read_only);
        ASSERT_TRUE(file.ok());
        Result<ChangeList> list = make_changes_with_rival(*file, found, {classic, {}, {}, {}});
        ASSERT_TRUE(file->close().ok());
        ASSERT_TRUE(list.ok());
        ASSERT_TRUE(apply_changes(rom, *list).ok());
        const std::vector<std::uint8_t> after = testing::read_bytes(rom);
        EXPECT_EQ(std::vector(after.begin() + ruby_table, after.begin() + ruby_table + 6),
                  (std::vector<std::uint8_t>{1, 0, 4, 0, 7, 0}));
        EXPECT_EQ(after[ruby_level], 5);
        EXPECT_EQ(std::vector(after.begin() + ruby_battle, after.begin() + ruby_battle + 4),
                  (std::vector<std::uint8_t>{0x8F, 0x21, 0x49, 0x00}));
    }
}

TEST(ChangesCost, IdentifyingAndReadingTouchAFewDozenBytesAndSavingWritesOnlyTheChanges) {
    TempDir dir;
    // A retail English ROM: its own code confirms every place, so nothing is searched.
    const std::filesystem::path rom = dir / "rom.gba";
    testing::make_rom(rom, "POKEMON RUBY", "AXVE");
    testing::place_retail_code(rom, testing::ruby_1_0);
    testing::place_species(rom, testing::ruby_1_0_species);
    testing::CountingFileSystem counted;

    Result<File> file = File::open(rom, OpenMode::read_only);
    ASSERT_TRUE(file.ok());
    Result<Identity> identity = identify(*file);
    ASSERT_TRUE(identity.ok());
    ASSERT_TRUE(read_values(*file, identity->places).ok());
    ASSERT_TRUE(file->close().ok());
    // The header, a few words of code, the rival's trainers, the names, the starters' base stats,
    // the type names, a block of the type chart and the items (confirmed, then read): no search.
    constexpr std::uint64_t known_places =
        2048u + 412 * 11 + 7 * 28 + 18 * 7 + 128 * 3 + 2 * 349 * 44 + 12;
    EXPECT_LE(counted.bytes_read, known_places);

    // The save identifies the ROM again and reads the bytes it may have to put back.
    counted.bytes_read = 0;
    Result<ChangeList> list = make_changes(*identity, {classic, 42, 300, 7});
    ASSERT_TRUE(list.ok());
    ASSERT_TRUE(apply_changes(rom, *list).ok());
    EXPECT_LE(counted.bytes_read, known_places);
    EXPECT_EQ(counted.bytes_written, 6u + 1 + 4 + 1);
    EXPECT_EQ(counted.closes, counted.opens);
}

}  // namespace
}  // namespace kestrivo::rom
