// The species' names read from the ROM's own name table, found through the game's code.
#include "rom/text/names.h"

#include <gtest/gtest.h>

#include "rom/games/identity.h"
#include "test_support.h"

namespace kestrivo::rom {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::TempDir;

constexpr std::uint64_t mib = 1024 * 1024;

// Drops the end byte of the game text so that a case can append its own tail: a sign, padding, or
// nothing at all, for a name that has no end.
Bytes text(std::string_view ascii, Bytes tail = {}) {
    Bytes bytes = testing::game_text(ascii);
    bytes.pop_back();  // the end byte
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    return bytes;
}

TEST(SpeciesNames, DecodeWithTheGamesCharacters) {
    struct Case {
        const char* what;
        Bytes bytes;
        Charset charset;
        std::optional<std::string> name;
    };
    const Case cases[] = {
        {"capitals", testing::game_text("TREECKO"), Charset::latin_set, "TREECKO"},
        {"dot and blank", testing::game_text("MR. MIME"), Charset::latin_set, "MR. MIME"},
        {"apostrophe", testing::game_text("FARFETCH'D"), Charset::latin_set, "FARFETCH'D"},
        {"hyphen and digit", testing::game_text("HO-OH2"), Charset::latin_set, "HO-OH2"},
        {"male", text("NIDORAN", {0xB5, 0xFF}), Charset::latin_set, "NIDORAN♂"},
        {"female", text("NIDORAN", {0xB6, 0xFF}), Charset::latin_set, "NIDORAN♀"},
        {"German letters",
         {0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0x15, 0xFF},
         Charset::latin_set,
         "ÄÖÜäöüß"},
        {"French letters", text("P", {0x1B, 0x19, 0x04, 0xFF}), Charset::latin_set, "PéçÇ"},
        {"glyphs without a letter", {0x53, 0x54, 0xFF}, Charset::latin_set, "{PK}{MN}"},
        {"padding after the end byte", text("ODDISH", {0xFF, 0x00, 0x00}), Charset::latin_set,
         "ODDISH"},
        {"Japanese", {0x57, 0x73, 0x78, 0xFF}, Charset::japanese_set, "キモリ"},
        {"Japanese with ♀ and a long vowel",
         {0x51, 0xAE, 0xB6, 0xFF},
         Charset::japanese_set,
         "アー♀"},
        {"Japanese bytes read as Latin",
         {0x57, 0x73, 0x78, 0xFF},
         Charset::latin_set,
         std::nullopt},
        {"no end byte", text("TREECKO"), Charset::latin_set, std::nullopt},
        {"nothing before the end byte", {0xFF, 0x00}, Charset::latin_set, std::nullopt},
        {"a control code", text("AB", {0xFC, 0x01, 0xFF}), Charset::latin_set, std::nullopt},
        {"a byte the set has no character for",
         {0xBB, 0x0A, 0xFF},
         Charset::latin_set,
         std::nullopt},
        {"empty", {}, Charset::latin_set, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(decode_name(c.bytes, c.charset), c.name);
    }
    // Shown here: codes whose fourth letter is J give the Japanese set, the others give the Latin
    // set, and the one-letter "J" stays Latin.
    EXPECT_EQ(charset_of("AXVJ"), Charset::japanese_set);
    EXPECT_EQ(charset_of("BPEJ"), Charset::japanese_set);
    EXPECT_EQ(charset_of("AXVD"), Charset::latin_set);
    EXPECT_EQ(charset_of("BPEE"), Charset::latin_set);
    EXPECT_EQ(charset_of("J"), Charset::latin_set);
}

TEST(SpeciesNames, ListPositionsSkipValue256AndNameAnUnreadableEntryByItsValue) {
    std::vector<std::optional<std::string>> entries;
    for (int value = 0; value < 300; ++value) {
        std::string name = "S";  // not "S" + ...: GCC 12 warns of an overlap that is not there
        entries.push_back(name += std::to_string(value));
    }
    // Entry 7 has no readable name: name(7) gives nothing, while list() still fills that position,
    // with the value written as text.
    entries[7] = std::nullopt;
    const SpeciesNames names(entries);
    EXPECT_EQ(names.count(), 300u);
    EXPECT_EQ(names.name(299), "S299");
    EXPECT_EQ(names.name(300), std::nullopt);
    EXPECT_EQ(names.name(7), std::nullopt);
    // list() leaves out value 256, so past 255 each position is one less than its value: list[256]
    // is S257, and 300 entries give 299 positions.
    const std::vector<std::string> list = names.list();
    ASSERT_EQ(list.size(), 299u);
    EXPECT_EQ(list[0], "S0");
    EXPECT_EQ(list[7], "7");
    EXPECT_EQ(list[255], "S255");
    EXPECT_EQ(list[256], "S257");
    EXPECT_EQ(list[298], "S299");
    // Fewer than 257 species: no value to skip.
    EXPECT_EQ(SpeciesNames({"A", "B"}).list(), (std::vector<std::string>{"A", "B"}));
}

// A German Ruby of 4 MiB whose name function and table lie where a case puts them.
struct NameRom {
    // Each offset gets one copy of the name function pointing at table; cases give none or several
    // copies to test how copies are counted.
    std::vector<std::uint64_t> functions{0x20000};
    std::uint32_t table = 0x100000;
    std::uint16_t count = 412;
    std::uint8_t entry_size = 11;
    std::uint8_t last_index = 10;  // the copy loop's: a name of up to 11 characters
    std::uint64_t size = 4 * mib;
    std::string code = "AXVD";
};

std::optional<SpeciesNames> names_of(const TempDir& dir, const NameRom& rom,
                                     const std::vector<Bytes>& entries) {
    // Every call rewrites the same path with a fresh ROM, so the cases of a test share one TempDir
    // without one case's bytes reaching the next.
    const std::filesystem::path file = dir / "rom.gba";
    testing::make_rom(file, "POKEMON RUBY", rom.code, 0, rom.size);
    for (std::uint64_t function : rom.functions) {
        testing::poke(file, function,
                      testing::name_function_bytes(function, rom.table, rom.count, rom.entry_size,
                                                   rom.last_index));
    }
    // A table that starts outside the file gets no entries written, and the resize then sets the
    // file's length back to rom.size.
    if (rom.table < rom.size) testing::place_names(file, rom.table, entries, rom.entry_size);
    std::filesystem::resize_file(file, rom.size);
    Result<Identity> identity = identify_rom(file);
    EXPECT_TRUE(identity.ok());
    // When names are found, the table's place must be the one the function names, with a name
    // length of the loop's last index plus one: 10 gives 11.
    if (identity.ok() && identity->names) {
        EXPECT_EQ(identity->places.name_table,
                  (NameTable{rom.table, rom.count, rom.entry_size,
                             static_cast<std::uint16_t>(rom.last_index + 1)}));
    }
    return identity.ok() ? identity->names : std::nullopt;
}

TEST(SpeciesNames, AreReadWhereExactlyOneCopyOfTheNameFunctionNamesATableInsideTheFile) {
    const std::vector<Bytes> entries = {testing::game_text("NONE"), testing::game_text("GECKARBOR"),
                                        text("NIDORAN", {0xB6, 0xFF})};
    struct Case {
        const char* what;
        NameRom rom;
        bool found;
    };
    // A count of 200 fits in one byte and 900 is still accepted, while 8192 is refused. The table
    // at 4 MiB minus 412 * 11 = 4532 bytes ends exactly at the file's last byte, and one byte
    // later its last entry runs past the end. The copy at 0x30001 is not counted as code, so the
    // one at 0x20000 stays alone and its names are found.
    const Case cases[] = {
        {"one copy", {}, true},
        {"a count of another hack", {.count = 900}, true},
        {"a count in one byte", {.count = 200}, true},
        {"no copy", {.functions = {}}, false},
        {"two copies: no telling which", {.functions = {0x20000, 0x30000}}, false},
        {"a copy at an odd place is no code", {.functions = {0x20000, 0x30001}}, true},
        {"its load misses its word at a place not divisible by four",
         {.functions = {0x20002}},
         false},
        {"the table's first byte outside the file", {.table = 4 * mib}, false},
        {"the table's last entry cut off by the end", {.table = 4 * mib - 412 * 11 + 1}, false},
        {"the table's last byte the file's last", {.table = 4 * mib - 412 * 11}, true},
        {"a count above any hack's", {.count = 8192}, false},
        {"no entry size", {.entry_size = 0}, false},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<SpeciesNames> names = names_of(dir, c.rom, entries);
        ASSERT_EQ(names.has_value(), c.found);
        if (!names) continue;
        // The count is the one the function declares, 412 by default, though only three entries
        // were written: the rest stay zeros.
        EXPECT_EQ(names->count(), c.rom.count);
        EXPECT_EQ(names->name(1), "GECKARBOR");
        EXPECT_EQ(names->name(2), "NIDORAN♀");
        EXPECT_EQ(names->name(3), std::nullopt);  // all zeros: blanks without an end byte
    }
}

TEST(SpeciesNames, FollowTheGamesCodeInCharactersLengthAndEnd) {
    TempDir dir;
    // A Japanese game code: the Japanese characters, five to a name in an entry of six.
    const std::optional<SpeciesNames> japanese =
        names_of(dir, {.entry_size = 6, .last_index = 4, .code = "AXVJ"},
                 {{0xFF}, {0x57, 0x73, 0x78, 0xFF}, {0x51, 0x52, 0x53, 0x54, 0x55, 0xFF}});
    ASSERT_TRUE(japanese);
    EXPECT_EQ(japanese->name(1), "キモリ");
    EXPECT_EQ(japanese->name(2), "アイウエオ");

    // The copy loop runs while i <= its constant; an entry without its end byte has no name.
    const std::optional<SpeciesNames> cut = names_of(
        dir, {.entry_size = 13, .last_index = 10},
        {testing::game_text("ABCDEFGHIJKL"), text("ABCDEFGHIJKLM"), testing::game_text("SHORT")});
    ASSERT_TRUE(cut);
    // Entry 0 has its end byte at index 12, inside its 13 bytes, so it has a name, cut to the
    // loop's 11 characters; entry 1 fills all 13 bytes with letters and has no name.
    EXPECT_EQ(cut->name(0), "ABCDEFGHIJK");
    EXPECT_EQ(cut->name(1), std::nullopt);
    EXPECT_EQ(cut->name(2), "SHORT");

    // FireRed's and LeafGreen's loop closes with 9, not 10: their ten-letter names come out whole.
    const std::optional<SpeciesNames> kanto =
        names_of(dir, {.last_index = 9},
                 {testing::game_text("CHARMANDER"), testing::game_text("FARFETCH'D")});
    // With a last index of 9 a name holds ten characters, so CHARMANDER and FARFETCH'D, ten each,
    // come out whole in the default entry of 11.
    ASSERT_TRUE(kanto);
    EXPECT_EQ(kanto->name(0), "CHARMANDER");
    EXPECT_EQ(kanto->name(1), "FARFETCH'D");
}

}  // namespace
}  // namespace kestrivo::rom
