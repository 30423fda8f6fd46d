// The ROM's items and the one its starter holds: found through the game's code, read back in
// either form of the Hoenn games' give code, written only where the game can give it.
#include "rom/games/items.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "rom/edits/changes.h"
#include "rom/games/ball_scripts.h"
#include "rom/games/identity.h"
#include "rom/games/species_data_code.h"
#include "rom/games/starter_code.h"
#include "species_art.h"
#include "test_support.h"

namespace kestrivo::rom {
namespace {

using testing::TempDir;

constexpr std::uint32_t ruby_give_code = 0x821A2;  // English Ruby 1.0: level byte at 0x821A8
constexpr std::uint32_t firered_item = 0x169C8F;   // FireRed 1.0: the 16 bits after the level

// Reads the whole file through a stream buffer iterator; a file that does not open gives an empty
// vector.
std::vector<std::uint8_t> file_bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Copies size bytes starting at at. The caller must keep the range inside the file.
std::vector<std::uint8_t> bytes_at(const std::filesystem::path& file, std::uint64_t at,
                                   std::size_t size) {
    const std::vector<std::uint8_t> all = file_bytes(file);
    const auto from = all.begin() + static_cast<std::ptrdiff_t>(at);
    return {from, from + static_cast<std::ptrdiff_t>(size)};
}

// On failure this records a failed check and returns a default Identity, so the caller goes on and
// its own checks fail.
Identity identified(const std::filesystem::path& file) {
    Result<Identity> identity = identify_rom(file);
    EXPECT_TRUE(identity.ok());
    return identity.ok() ? *identity : Identity{};
}

// Gives nullopt both when the ROM cannot be opened or read and when the values read carry no item.
// The ROM is identified a second time through identified().
std::optional<std::uint16_t> item_in(const std::filesystem::path& file) {
    Result<File> rom = File::open(file, OpenMode::read_only);
    if (!rom) return std::nullopt;
    Result<StarterValues> values = read_values(*rom, identified(file).places);
    (void)rom->close();
    return values ? values->item : std::nullopt;
}

// Writes the item alone, as a save does; the failure where there is one.
std::optional<Failure> give(const std::filesystem::path& file, std::uint16_t item) {
    const Identity identity = identified(file);
    Result<File> rom = File::open(file, OpenMode::read_only);
    if (!rom) return rom.failure();
    Result<StarterValues> values = read_values(*rom, identity.places);
    (void)rom->close();
    if (!values) return values.failure();
    StarterValues chosen{values->starters, {}, {}, {}, item};
    Result<ChangeList> list = make_changes(identity, chosen);
    if (!list) return list.failure();
    if (Status written = apply_changes(file, *list); !written) return written.failure();
    return std::nullopt;
}

// Each case checks both directions: the bytes made for an item at level 5, and the item read back
// from those bytes, both directly and through a give-code ItemPlace.
TEST(HeldItem, TheGiveCodeHoldsEveryItemInAFormTheGameRuns) {
    struct Case {
        std::uint16_t item;
        std::array<std::uint8_t, give_code_size> bytes;  // at level 5
    };
    const Case cases[] = {
        // The game's own form: movs r2, #item.
        {0, {0x00, 0x21, 0x00, 0x91, 0x01, 0x91, 0x05, 0x21, 0x00, 0x22, 0x00, 0x23}},
        {13, {0x00, 0x21, 0x00, 0x91, 0x01, 0x91, 0x05, 0x21, 0x0D, 0x22, 0x00, 0x23}},
        {255, {0x00, 0x21, 0x00, 0x91, 0x01, 0x91, 0x05, 0x21, 0xFF, 0x22, 0x00, 0x23}},
        // Above 255: movs r2, #high; lsls r2, r2, #8; adds r2, #low.
        {256, {0x01, 0x22, 0x12, 0x02, 0x00, 0x32, 0x05, 0x21, 0x00, 0x23, 0x00, 0x23}},
        {289, {0x01, 0x22, 0x12, 0x02, 0x21, 0x32, 0x05, 0x21, 0x00, 0x23, 0x00, 0x23}},
        {348, {0x01, 0x22, 0x12, 0x02, 0x5C, 0x32, 0x05, 0x21, 0x00, 0x23, 0x00, 0x23}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        EXPECT_EQ(give_code_bytes(5, c.item), c.bytes);
        EXPECT_EQ(give_code_item(c.bytes.data()), c.item);
        // A place flagged true reads the bytes as give code. The place flagged false below reads
        // two bytes, low byte first: 0x5C, 0x01 gives 0x015C, which is 348.
        const ItemPlace place{0, give_code_size, true};
        EXPECT_EQ(held_item(place, c.bytes), c.item);
    }
    // Bytes of neither form give nothing.
    auto own = give_code_bytes(5, 13);
    // Changing the last instruction's byte breaks the game's own form.
    own[11] = 0x24;
    EXPECT_EQ(give_code_item(own.data()), std::nullopt);
    auto long_form = give_code_bytes(5, 300);
    long_form[3] = 0x03;  // lsls by 12
    EXPECT_EQ(give_code_item(long_form.data()), std::nullopt);
    // Fresh bytes are made before each check, so each check breaks exactly one instruction.
    long_form = give_code_bytes(5, 300);
    long_form[7] = 0x22;  // the level into r2
    EXPECT_EQ(give_code_item(long_form.data()), std::nullopt);

    // FireRed's and LeafGreen's script takes any item in its 16 bits.
    EXPECT_TRUE(is_level_script(level_script_bytes(5, 348)));
    EXPECT_EQ(held_item({0, 2, false}, std::vector<std::uint8_t>{0x5C, 0x01}), 348);
}

// Confirmed at its retail place with 349 entries. Index 259 is flagged as a key item, which the
// refusals below depend on. The retail starter holds item 0.
TEST(Items, ARetailLayoutsItemsAreConfirmedAtTheirPlaceWithTheirNamesAndKeyItems) {
    TempDir dir;
    const std::filesystem::path file = dir / "ruby.gba";
    testing::make_named_ruby(file);
    const Identity identity = identified(file);
    EXPECT_EQ(identity.places.item_table, (ItemTable{0x3C5564, 349}));
    ASSERT_TRUE(identity.items);
    ASSERT_EQ(identity.items->size(), 349u);
    EXPECT_EQ((*identity.items)[0], (Item{"????????", false}));
    EXPECT_EQ((*identity.items)[13], (Item{"POTION", false}));
    EXPECT_EQ((*identity.items)[259], (Item{"MACH BIKE", true}));
    EXPECT_EQ((*identity.items)[289], (Item{"TM01", false}));
    EXPECT_EQ(item_in(file), 0);
}

// The item function can lie anywhere. A table is taken only from a single copy at a multiple of
// four that names a place holding a whole item table; any other case gives no table.
TEST(Items, TheTableIsFoundWhereExactlyOneCopyOfItsCodeNamesItemsHoldingTheirNumbers) {
    constexpr std::uint64_t mib = 1024 * 1024;
    constexpr std::uint32_t moved = 0xA00000;
    struct Case {
        const char* what;
        std::vector<std::pair<std::uint64_t, std::uint32_t>> copies;  // function, table named
        std::vector<std::uint32_t> tables;                            // where items lie
        std::optional<ItemTable> found;
    };
    const Case cases[] = {
        {"one copy naming a moved table", {{0x50000, moved}}, {moved}, ItemTable{moved, 349}},
        {"two copies: no telling which the game runs",
         {{0x50000, moved}, {0x60000, moved}},
         {moved},
         std::nullopt},
        {"two copies naming two tables",
         {{0x50000, moved}, {0x60000, moved + 0x10000}},
         {moved, moved + 0x10000},
         std::nullopt},
        {"a copy naming what holds no items", {{0x50000, moved}}, {}, std::nullopt},
        {"a copy at two past a multiple of four loads another word",
         {{0x50002, moved}},
         {moved},
         std::nullopt},
        {"a table cut off by the file's end",
         {{0x50000, 16 * mib - 100 * 44}},
         {16 * mib - 100 * 44},
         std::nullopt},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::filesystem::path file = dir / "hack.gba";
        // A hack of Ruby 1.0 whose known item table holds something else.
        testing::make_rom(file, "POKEMON RUBY", "AXVE", 0, 16 * mib);
        testing::place_retail_code(file, testing::ruby_1_0);
        for (const auto& [function, table] : c.copies) {
            testing::poke(file, function, testing::item_function_bytes(table));
        }
        std::vector<std::uint8_t> items = testing::test_items(349);
        for (std::uint32_t table : c.tables) {
            // The items are cut at the end of the file, so the last case's table is incomplete.
            items.resize(std::min<std::uint64_t>(items.size(), 16 * mib - table));
            testing::poke(file, table, items);
        }
        EXPECT_EQ(identified(file).places.item_table, c.found);
    }
}

// Each test starts from a freshly made, named Ruby in its own temporary directory.
class HeldItems : public ::testing::Test {
  protected:
    void SetUp() override { testing::make_named_ruby(ruby); }
    TempDir dir;
    std::filesystem::path ruby = dir / "ruby.gba";
};

// Items are written in turn, with 255 and 256 on either side of the change between the two forms.
// The last item is 0, the retail one, so the file must come back byte for byte.
TEST_F(HeldItems, AnItemIsWrittenInTheFormItNeedsReadBackAndTheRetailBytesReturn) {
    const std::vector<std::uint8_t> retail = file_bytes(ruby);
    const Identity before = identified(ruby);
    for (const std::uint16_t item :
         std::initializer_list<std::uint16_t>{13, 255, 256, 289, 348, 0}) {
        SCOPED_TRACE(item);
        ASSERT_EQ(give(ruby, item), std::nullopt);
        EXPECT_EQ(item_in(ruby), item);
        const auto code = give_code_bytes(5, item);
        // The level stays 5 because give writes only the item. The twelve bytes must be exactly
        // what give_code_bytes(5, item) makes.
        EXPECT_EQ(bytes_at(ruby, ruby_give_code, give_code_size),
                  std::vector<std::uint8_t>(code.begin(), code.end()));
        // The level is still found where it was, in either form.
        EXPECT_EQ(identified(ruby), before);
    }
    EXPECT_EQ(file_bytes(ruby), retail);
}

// Level 42 and item 300 both live in the same twelve bytes. The result must equal a single
// give_code_bytes(42, 300), rather than one change overwriting the other.
TEST_F(HeldItems, ALevelAndAnItemChangedTogetherBothTakeHold) {
    const Identity identity = identified(ruby);
    Result<ChangeList> list =
        make_changes(identity, StarterValues{{1, 4, 7}, 42, {}, {}, std::uint16_t{300}});
    ASSERT_TRUE(list.ok());
    ASSERT_TRUE(apply_changes(ruby, *list).ok());
    const auto code = give_code_bytes(42, 300);
    EXPECT_EQ(bytes_at(ruby, ruby_give_code, give_code_size),
              std::vector<std::uint8_t>(code.begin(), code.end()));
}

// Each refusal comes before anything is written, so the file stays exactly as retail.
TEST_F(HeldItems, AnItemTheGameCannotGiveIsRefusedAndNothingWritten) {
    const std::vector<std::uint8_t> retail = file_bytes(ruby);
    struct Case {
        std::uint16_t item;
        Failure failure;
    };
    const Case cases[] = {
        {349, Failure::item_out_of_range},  // Ruby has 349 items
        {65535, Failure::item_out_of_range},
        {259, Failure::key_item},  // MACH BIKE
        {288, Failure::key_item},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        EXPECT_EQ(give(ruby, c.item), c.failure);
    }
    EXPECT_EQ(file_bytes(ruby), retail);
}

// Item 0 is what the retail ROM already gives, so asking for it adds no change to the list.
TEST_F(HeldItems, AnItemTheRomGivesAlreadyIsNotWritten) {
    const Identity identity = identified(ruby);
    Result<ChangeList> without = make_changes(identity, StarterValues{{1, 4, 7}, {}, {}, {}});
    Result<ChangeList> with = make_changes(identity, StarterValues{{1, 4, 7}, {}, {}, {}, 0});
    ASSERT_TRUE(without.ok() && with.ok());
    EXPECT_EQ(with->changes, without->changes);
}

TEST(HeldItemsElsewhere, FireRedTakesTheItemInItsScriptAndAHackWithoutItemTableByNumber) {
    TempDir dir;
    const std::filesystem::path firered = dir / "firered.gba";
    testing::make_kanto_rom(firered);
    testing::place_species(firered, testing::firered_1_0_species);
    const std::vector<std::uint8_t> retail = file_bytes(firered);
    ASSERT_TRUE(identified(firered).items);
    EXPECT_EQ(item_in(firered), 0);
    ASSERT_EQ(give(firered, 348), std::nullopt);
    // The level byte 5 comes before the item, then 348 as 0x5C, 0x01, low byte first.
    EXPECT_EQ(bytes_at(firered, firered_item - 1, 3), (std::vector<std::uint8_t>{5, 0x5C, 0x01}));
    EXPECT_EQ(item_in(firered), 348);
    // 375 is refused as out of range, while 348 was accepted. 259 is refused as a key item.
    EXPECT_EQ(give(firered, 375), Failure::item_out_of_range);
    EXPECT_EQ(give(firered, 259), Failure::key_item);
    ASSERT_EQ(give(firered, 0), std::nullopt);
    // Writing 0 puts back the retail bytes, so the whole file matches again.
    EXPECT_EQ(file_bytes(firered), retail);

    // No item table: any number the game has, with no names to tell a key item.
    const std::filesystem::path hack = dir / "hack.gba";
    testing::make_rom(hack, "POKEMON RUBY", "AXVE");
    testing::place_retail_code(hack, testing::ruby_1_0);
    // With no item table, there are no names to mark a key item. The number is still bounded: 300
    // is accepted and 349 is refused.
    EXPECT_FALSE(identified(hack).items);
    EXPECT_EQ(give(hack, 300), std::nullopt);
    EXPECT_EQ(item_in(hack), 300);
    EXPECT_EQ(give(hack, 349), Failure::item_out_of_range);

    // A hack whose code gives the item otherwise keeps its level, and has no item we can write.
    const std::filesystem::path other = dir / "other.gba";
    testing::make_named_ruby(other);
    testing::poke(other, ruby_give_code + 8, {0x0D, 0x24, 0x00, 0x23});  // movs r4, #13
    // The level is still found at give_level_at past the code's start, even though the item
    // instruction no longer matches.
    EXPECT_EQ(identified(other).places.level_offset, ruby_give_code + give_level_at);
    EXPECT_EQ(item_in(other), std::nullopt);
    EXPECT_EQ(give(other, 13), Failure::no_item_place);

    // No level, no place for the item.
    const std::filesystem::path bare = dir / "bare.gba";
    testing::make_rom(bare, "POKEMON RUBY", "AXVE");
    // This ROM has only the starter table and a word naming it, with no give code, so no level
    // place is found and the item has nowhere to go.
    testing::poke(bare, 0x3F76C4, {0x15, 0x01, 0x18, 0x01, 0x1B, 0x01});
    testing::place_table_word(bare, 0, 0x3F76C4);
    EXPECT_EQ(give(bare, 13), Failure::no_item_place);
}

}  // namespace
}  // namespace kestrivo::rom
