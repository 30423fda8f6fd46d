// Finding the starter table where the game's own code reads it.
#include "rom/games/starter_code.h"

#include <gtest/gtest.h>

#include <functional>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "counting_file_system.h"
#include "rom/edits/changes.h"
#include "rom/games/header.h"
#include "rom/games/identity.h"
#include "rom/species/species_file.h"
#include "test_support.h"

namespace kestrivo::rom {
namespace {

using testing::TempDir;

constexpr std::uint64_t mib = 1024 * 1024;
constexpr std::uint64_t block = 256 * 1024;  // the search reads the file in blocks of this size
// English Ruby 1.0's known starter table, expected while the retail code is untouched.
constexpr std::uint32_t ruby_table = 0x3F76C4;
// Where English Ruby 1.0 keeps its starter function; the function's 4-byte word follows its bytes.
constexpr std::uint32_t ruby_function = 0x109E50;

// The starter function at an offset, followed by the word that names a table (or cut short).
struct Code {
    // File offset of the function's bytes.
    std::uint64_t at;
    std::uint32_t word;
    // How many of the word's bytes are written; fewer than table_word_size leave the word cut
    // short at the end of a file.
    std::size_t word_bytes = table_word_size;
};

// The function's fixed bytes, followed by the word low byte first as the cartridge stores words; a
// cut-short word keeps only its first word_bytes bytes.
std::vector<std::uint8_t> code_bytes(const Code& code) {
    std::vector<std::uint8_t> bytes(starter_function.begin(), starter_function.end());
    for (std::size_t k = 0; k < code.word_bytes; ++k) {
        bytes.push_back(static_cast<std::uint8_t>(code.word >> (8 * k)));
    }
    return bytes;
}

TEST(StarterCode, TheTableIsWhereExactlyOneCopyOfTheCodeReadsIt) {
    struct Case {
        const char* what;
        std::string code;     // game code; the title is always Ruby's
        std::uint64_t size;   // of the file
        std::vector<Code> copies;
        std::optional<std::uint32_t> table;
    };
    // A word naming 2 MiB into the file: words are cartridge addresses, so the expected table is
    // the word minus cartridge_base.
    const std::uint32_t at_2_mib = cartridge_base + 2 * mib;
    // Where a copy of the code exists its word wins over a known table. A word below
    // cartridge_base, at or past the end, or leaving fewer than six bytes gives no table. Two
    // copies naming different tables give none, two naming the same table count once, and a copy
    // at an odd offset or whose word names nothing is ignored. The function is 24 bytes, 28 with
    // its word, so at 4 MiB − 28 both end the file, and at 4 MiB − 26 only two word bytes fit.
    const Case cases[] = {
        {"German Ruby, code found", "AXVD", 4 * mib, {{0x109E50, at_2_mib}}, 2 * mib},
        {"Japanese 1.0, code found: it wins over the known table",
         "AXVJ",
         4 * mib,
         {{0x1000, at_2_mib}},
         2 * mib},
        {"Japanese 1.0, no code: the known table stands", "AXVJ", 4 * mib, {}, 0x3D25C8},
        {"English 1.0 whose code was moved and points elsewhere: the code wins",
         "AXVE",
         5 * mib,
         {{0x200000, at_2_mib}},
         2 * mib},
        {"German Ruby, no code: no table", "AXVD", 4 * mib, {}, std::nullopt},
        {"the code across a block boundary", "AXVD", 4 * mib, {{block - 10, at_2_mib}}, 2 * mib},
        {"the word across a block boundary",
         "AXVD",
         4 * mib,
         {{2 * block - 26, at_2_mib}},
         2 * mib},
        {"the code and its word end the file",
         "AXVD",
         4 * mib,
         {{4 * mib - 28, at_2_mib}},
         2 * mib},
        {"the word cut off by the end of the file",
         "AXVD",
         4 * mib,
         {{4 * mib - 26, at_2_mib, 2}},
         std::nullopt},
        {"a word below the cartridge", "AXVD", 4 * mib, {{0x1000, 0x07FFFFFF}}, std::nullopt},
        {"a word past the end of the file",
         "AXVD",
         4 * mib,
         {{0x1000, cartridge_base + 4 * mib}},
         std::nullopt},
        {"fewer than six bytes left",
         "AXVD",
         4 * mib,
         {{0x1000, cartridge_base + 4 * mib - 5}},
         std::nullopt},
        {"six bytes left are enough",
         "AXVD",
         4 * mib,
         {{0x1000, cartridge_base + 4 * mib - 6}},
         4 * mib - 6},
        {"two copies: no telling which",
         "AXVD",
         4 * mib,
         {{0x1000, at_2_mib}, {0x3000, at_2_mib + 16}},
         std::nullopt},
        {"two copies of an English release that disagree: no table, and no guess",
         "AXVE",
         5 * mib,
         {{0x1000, at_2_mib}, {0x3000, at_2_mib + 16}},
         std::nullopt},
        {"two copies that name the same table are one finding",
         "AXVD",
         4 * mib,
         {{0x1000, at_2_mib}, {0x3000, at_2_mib}},
         2 * mib},
        {"the same in an English hack: the code wins over the known table",
         "AXVE",
         6 * mib,
         {{0x1000, cartridge_base + 0x500000}, {0x2000, cartridge_base + 0x500000}},
         0x500000},
        {"only copies whose word names nothing: no table, and no guess",
         "AXVE",
         5 * mib,
         {{0x1000, 0}},
         std::nullopt},
        {"English 1.0 without code, cut short before its table: no table",
         "AXVE",
         ruby_table + 5,
         {},
         std::nullopt},
        {"a copy whose word names nothing does not make two",
         "AXVD",
         4 * mib,
         {{0x1000, 0}, {0x3000, at_2_mib}},
         2 * mib},
        {"a copy at an odd offset is no code",
         "AXVD",
         4 * mib,
         {{0x1000, at_2_mib}, {0x3001, at_2_mib + 16}},
         2 * mib},
        {"another game is never searched", "BPPE", 4 * mib, {{0x1000, at_2_mib}}, std::nullopt},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::filesystem::path file = dir / "rom.gba";
        // Every case uses Ruby's title, so the game code alone decides the game, the language and
        // whether known places apply.
        testing::make_rom(file, "POKEMON RUBY", c.code, 0, c.size);
        for (const Code& code : c.copies) testing::poke(file, code.at, code_bytes(code));
        Result<Identity> identity = identify_rom(file);
        ASSERT_TRUE(identity.ok());
        EXPECT_EQ(identity->places.table_offset, c.table);
    }
}

TEST(StarterCode, TheSearchReadsTheFileOnceFrontToBack) {
    TempDir dir;
    const std::filesystem::path file = dir / "rom.gba";
    testing::make_rom(file, "POKEMON SAPP", "AXPD", 0, 32 * mib);
    // The only copy lies at 31 MiB, near the end, so the search must reach it.
    testing::poke(file, 31 * mib, code_bytes({31 * mib, cartridge_base + 0x400000}));
    testing::CountingFileSystem counted;
    Result<File> rom = File::open(file, OpenMode::read_only);
    ASSERT_TRUE(rom.ok());
    Result<Header> header = read_header(*rom);
    ASSERT_TRUE(header.ok());
    // Reading the header already counted bytes, so the count is reset to measure the search alone;
    // it reads 32 MiB in total, the file's size, so no block is read twice.
    counted.bytes_read = 0;
    Result<Places> found = search_places(*rom, *header);
    ASSERT_TRUE(found.ok());
    EXPECT_EQ(found->table_offset, 0x400000u);
    EXPECT_EQ(counted.bytes_read, 32 * mib);
}

TEST(StarterCode, TheLevelIsGivenByTheOneCallOfTheStarterFunction) {
    // The starter function, placed with a word naming 0x200000, is what each call must reach.
    constexpr std::uint64_t function = 0x100000;
    struct Call {
        std::uint64_t at;  // even: Thumb code lies on halfwords
        std::uint64_t to;
        std::uint8_t level = 5;
        std::uint16_t item = 0;
    };
    struct Case {
        const char* what;
        std::vector<Call> calls;
        std::uint64_t size = 4 * mib;
        std::optional<std::uint32_t> level;  // where the level byte was found
    };
    // The level byte found is the call's offset + 14. Calls to any other target are ignored, and
    // two calls to the function give none. The give code must fit the file: at 4 MiB − 20 it ends
    // the file with its level byte at 4 MiB − 6, and one byte less cuts it off. The farthest
    // backward call spans 0x3FFFFC bytes and so needs an 8 MiB file.
    const Case cases[] = {
        {"a call forwards", {{0x80000, function}}, 4 * mib, 0x80000 + 14},
        {"a call backwards", {{0x300000, function}}, 4 * mib, 0x300000 + 14},
        {"the farthest call backwards",
         {{function + 0x3FFFFC, function}},
         8 * mib,
         function + 0x3FFFFC + 14},
        {"a call to another function", {{0x80000, function + 2}}, 4 * mib, std::nullopt},
        {"a call to another function does not make two",
         {{0x80000, function + 0x100}, {0x90000, function}},
         4 * mib,
         0x90000 + 14},
        {"two calls: no telling which",
         {{0x80000, function}, {0x90000, function}},
         4 * mib,
         std::nullopt},
        {"the call across a block boundary", {{block - 8, function}}, 4 * mib, block - 8 + 14},
        {"the give code at the very end of the file",
         {{4 * mib - 20, function}},
         4 * mib,
         4 * mib - 6},
        {"the give code cut off by the end", {{4 * mib - 20, function}}, 4 * mib - 1, std::nullopt},
        {"the give code's long form, for an item above 255",
         {{0x80000, function, 5, 289}},
         4 * mib,
         0x80000 + 14},
        {"the long form across a block boundary",
         {{block - 18, function, 5, 348}},
         4 * mib,
         block - 18 + 14},
        {"one call in each form: no telling which",
         {{0x80000, function, 5, 13}, {0x90000, function, 5, 300}},
         4 * mib,
         std::nullopt},
        {"no call", {}, 4 * mib, std::nullopt},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::filesystem::path file = dir / "rom.gba";
        testing::make_rom(file, "POKEMON RUBY", "AXVD", 0, c.size);
        testing::poke(file, function, code_bytes({function, cartridge_base + 0x200000}));
        for (const Call& call : c.calls) {
            std::vector<std::uint8_t> bytes =
                testing::level_call_bytes(call.at, call.to, call.level, call.item);
            // Bytes past the file's end are dropped, so a call near the end is cut off rather than
            // making the file longer.
            bytes.resize(std::min<std::uint64_t>(bytes.size(), c.size - call.at));
            testing::poke(file, call.at, bytes);
        }
        Result<Identity> identity = identify_rom(file);
        ASSERT_TRUE(identity.ok());
        // Every case keeps the same table, so only the level's place differs.
        EXPECT_EQ(identity->places.table_offset, 0x200000u);
        EXPECT_EQ(identity->places.level_offset, c.level);
    }
}

TEST(StarterCode, TheLevelCallIsEncodedAsInTheRetailGames) {
    // English Ruby 1.0: the `bl` at 0x8219A calls the starter function at 0x109E50.
    const std::vector<std::uint8_t> bytes = testing::level_call_bytes(0x8219A, 0x109E50, 5);
    // The bl's first four bytes as retail stores them; call_target decodes them back to the
    // target, and is_level_call rejects the same bytes for another target.
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 4),
              (std::vector<std::uint8_t>{0x87, 0xF0, 0x59, 0xFE}));
    EXPECT_EQ(call_target(0x8219A, bytes.data()), 0x109E50);
    EXPECT_TRUE(is_level_call(0x8219A, bytes.data(), 0x109E50));
    EXPECT_FALSE(is_level_call(0x8219A, bytes.data(), 0x109E70));
}

// The retail builds whose places are known: a few bytes there confirm the table and the level.
TEST(StarterCode, AKnownRetailBuildIsConfirmedWithoutASearch) {
    struct Case {
        const char* what;
        std::string title;
        std::string code;
        std::uint8_t version;
        testing::RetailBuild build;
        testing::SpeciesCode species;
    };
    const Case cases[] = {
        {"Ruby 1.0", "POKEMON RUBY", "AXVE", 0, testing::ruby_1_0, testing::ruby_1_0_species},
        {"Sapphire 1.2", "POKEMON SAPP", "AXPE", 2, testing::sapphire_1_2,
         testing::sapphire_1_2_species},
        {"Emerald 1.0", "POKEMON EMER", "BPEE", 0, testing::emerald_1_0,
         testing::emerald_1_0_species},
    };
    // Chart size narrowed to the 16 bits TypeChartTable stores.
    const auto chart_size = static_cast<std::uint16_t>(testing::test_type_chart().size());
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::filesystem::path file = dir / "rom.gba";
        testing::make_rom(file, c.title, c.code, c.version);
        testing::place_retail_code(file, c.build);
        testing::place_species(file, c.species);
        // Counts every byte identify_rom reads, to check that no search took place.
        testing::CountingFileSystem counted;
        Result<Identity> identity = identify_rom(file);
        ASSERT_TRUE(identity.ok());
        EXPECT_EQ(identity->header.language, "Englisch");
        // Each field must match the build's known value, so a place the confirmation adds, drops
        // or moves fails the whole comparison.
        EXPECT_EQ(
            identity->places,
            (Places{c.build.table, static_cast<std::uint32_t>(c.build.level_call + 14),
                    static_cast<std::uint32_t>(c.build.first_battle), c.build.trainer_table,
                    c.build.evolution_table, NameTable{c.species.names, 412, 11, 11},
                    SpeciesTable{c.species.pictures, 412}, SpeciesTable{c.species.palettes, 412},
                    BaseStatsTable{c.species.data->base_stats, 412}, c.species.data->type_names,
                    TypeChartTable{c.species.data->type_chart, chart_size},
                    ItemTable{c.species.data->items, c.species.data->item_count}}));
        // The header, a few words of code, the rival's trainers, the names, the starters' base
        // stats, the type names, a block of the type chart and the items (confirmed, then read):
        // no search.
        EXPECT_LE(counted.bytes_read, 2048u + 412 * 11 + 7 * 28 + 18 * 7 + 128 * 3 +
                                          2u * c.species.data->item_count * 44 + 12);
    }
}

// A known build is confirmed by its functions' bytes as well as their words; where the starter
// function is gone, the known release's table stands only while the build's own word names it,
// since that word is what the game reads.
TEST(StarterCode, AKnownBuildsTableStandsOnlyWhereItsOwnWordNamesIt) {
    // Writes a word low byte first, as the game stores it.
    auto poke_word = [](const std::filesystem::path& file, std::uint64_t at, std::uint32_t word) {
        testing::poke(
            file, at,
            {static_cast<std::uint8_t>(word), static_cast<std::uint8_t>(word >> 8),
             static_cast<std::uint8_t>(word >> 16), static_cast<std::uint8_t>(word >> 24)});
    };
    // Offset of the word that follows the starter function.
    constexpr std::uint64_t ruby_word = ruby_function + starter_function.size();
    // A cartridge address naming file offset 0xF00000.
    constexpr std::uint32_t elsewhere = cartridge_base + 0xF00000;
    using Edit = std::function<void(const std::filesystem::path&)>;
    // Changing one byte of the function stops it matching the known bytes, so only the word can
    // confirm the table.
    const Edit one_byte_changed = [](const auto& file) {
        testing::poke(file, ruby_function + 3, {0x05});
    };
    struct Case {
        const char* what;
        std::uint8_t version;
        Edit edit;
        std::optional<std::uint32_t> table;
        bool trainers = true;  // the trainer table is still found
    };
    // A changed function whose word still names the known table keeps that table, while a changed
    // word is followed only while the function is intact. Zeroing 24 bytes removes the code but
    // not its word, and zeroing 28 removes both. Ruby 1.1, version 1, has its word at 0x109E88.
    const Case cases[] = {
        {"the retail code", 0, [](const auto&) {}, ruby_table},
        {"the function changed, its word naming the table", 0, one_byte_changed, ruby_table},
        {"the function changed, its word naming another place", 0,
         [&](const auto& file) {
             one_byte_changed(file);
             poke_word(file, ruby_word, elsewhere);
         },
         std::nullopt},
        {"the function's intact word names another place: the game reads that", 0,
         [&](const auto& file) { poke_word(file, ruby_word, elsewhere); }, 0xF00000},
        {"no code at all, only the word", 0,
         [&](const auto& file) {
             testing::poke(file, ruby_function, std::vector<std::uint8_t>(24));
             // Zeroes the level call at 0x8219A as well; the table still stands on the word alone.
             testing::poke(file, 0x8219A, std::vector<std::uint8_t>(16));
         },
         ruby_table},
        {"no code and no word", 0,
         [&](const auto& file) {
             testing::poke(file, ruby_function, std::vector<std::uint8_t>(28));
         },
         std::nullopt},
        {"Ruby 1.1's word, at its own place", 1,
         [&](const auto& file) {
             testing::poke(file, ruby_function, std::vector<std::uint8_t>(28));
             poke_word(file, 0x109E88, cartridge_base + 0x3F76E0);
         },
         0x3F76E0},
        {"the trainer function changed by one byte", 0,
         [](const auto& file) { testing::poke(file, testing::ruby_1_0.trainer_function + 2, {7}); },
         ruby_table, false},
    };
    TempDir dir;
    const std::filesystem::path file = dir / "rom.gba";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::make_rom(file, "POKEMON RUBY", "AXVE", c.version);
        testing::place_retail_code(file, testing::ruby_1_0);
        c.edit(file);
        Result<Identity> identity = identify_rom(file);
        ASSERT_TRUE(identity.ok());
        EXPECT_EQ(identity->places.table_offset, c.table);
        EXPECT_EQ(identity->places.trainer_table.has_value(), c.trainers);
        // Where no table is found, checks that each later step reports table_not_named instead of
        // reading or changing starters.
        if (c.table) continue;
        EXPECT_EQ(no_table(identity->places), Failure::table_not_named);
        Result<File> rom = File::open(file, OpenMode::read_only);
        ASSERT_TRUE(rom.ok());
        EXPECT_EQ(read_values(*rom, identity->places).failure(), Failure::table_not_named);
        EXPECT_EQ(make_changes(*identity, {{1, 4, 7}, {}, {}, {}}).failure(),
                  Failure::table_not_named);
    }
}

// Emerald in other languages, and Emerald whose code moved, are found by the search.
TEST(StarterCode, EmeraldIsFoundThroughItsCode) {
    TempDir dir;
    const std::filesystem::path file = dir / "rom.gba";
    testing::make_rom(file, "POKEMON EMER", "BPED", 0, 8 * mib);
    // German Emerald, a game code without known places, so the table and the level come from the
    // code placed here.
    testing::place_starter_code(file, 0x134000, 0x5B2000);
    testing::place_level_call(file, 0xB1200, 0x134000, 5);
    Result<Identity> identity = identify_rom(file);
    ASSERT_TRUE(identity.ok());
    EXPECT_EQ(identity->header.language, "Deutsch");
    EXPECT_EQ(identity->places.table_offset, 0x5B2000u);
    // The level byte lies 14 bytes past the call, as in the Ruby cases.
    EXPECT_EQ(identity->places.level_offset, 0xB1200u + 14);

    // An English Emerald without its code has no table: no known table stands for Emerald.
    testing::make_rom(file, "POKEMON EMER", "BPEE", 0, 8 * mib);
    EXPECT_EQ(identify_rom(file)->places.table_offset, std::nullopt);
}

TEST(StarterCode, NeitherFolderNorPipeNorDeviceIsRead) {
    TempDir dir;
#ifdef _WIN32
    // On Windows: a folder and the NUL and CON devices.
    const std::filesystem::path special[] = {dir.path(), "NUL", "CON"};
#else
    // mkfifo makes a named pipe in the temporary folder; it stands with a folder and two devices
    // that must each be refused.
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    const std::filesystem::path special[] = {dir.path(), dir / "fifo", "/dev/zero", "/dev/null"};
#endif
    for (const std::filesystem::path& path : special) {
        SCOPED_TRACE(path.string());
        // A pipe without a writer would block the open, and a device never ends.
        for (OpenMode mode : {OpenMode::read_only, OpenMode::read_write}) {
            EXPECT_EQ(File::open(path, mode).failure(), Failure::open_failed);
        }
        // identify_rom and read_species_list must refuse each of these paths too, with
        // open_failed.
        EXPECT_EQ(identify_rom(path).failure(), Failure::open_failed);
        EXPECT_EQ(read_species_list(path).failure, Failure::open_failed);
    }
}

TEST(StarterCode, AFileShorterThanTheHeaderOrGoneHasNoTable) {
    TempDir dir;
    // German Ruby's header, cut off before its version byte, or just after it.
    for (std::size_t size : {0xB3u, 0xBCu, 0xBDu, 0xD8u}) {
        SCOPED_TRACE(size);
        std::vector<std::uint8_t> bytes(size, 0);
        const std::string stored = "POKEMON RUBYAXVD";
        std::copy(stored.begin(), stored.end(), bytes.begin() + title_offset);
        // The title, game code and fixed byte are set so the header is recognised despite the
        // short file.
        bytes[fixed_value_offset] = fixed_value;
        testing::write_bytes(dir / "short.gba", bytes);
        Result<Identity> identity = identify_rom(dir / "short.gba");
        ASSERT_TRUE(identity.ok());
        // A file this short is still identified, but it gives no table.
        EXPECT_EQ(identity->places.table_offset, std::nullopt);
    }

    // Ruby's header in a file of 4 KiB: the known table lies far past its end, so there is none,
    // and no starters are made up from the zeros read there.
    testing::make_rom(dir / "short.gba", "POKEMON RUBY", "AXVE", 0, 4096);
    // Places{} means every place is none.
    EXPECT_EQ(identify_rom(dir / "short.gba")->places, Places{});

    // Gone between the identification and the reading of the table.
    const std::filesystem::path file = dir / "rom.gba";
    testing::make_rom(file, "POKEMON RUBY", "AXVD", 0, 4 * mib);
    testing::poke(file, 0x1000, code_bytes({0x1000, cartridge_base + 2 * mib}));
    Result<Identity> identity = identify_rom(file);
    ASSERT_TRUE(identity.ok());
    // The change list is made while the file exists; once the file is removed, apply_changes must
    // fail to open it and must not create it again.
    Result<ChangeList> list = make_changes(*identity, {{1, 2, 3}, {}, {}, {}});
    ASSERT_TRUE(list.ok());
    std::filesystem::remove(file);
    EXPECT_EQ(apply_changes(file, *list).failure(), Failure::open_failed);
    EXPECT_FALSE(std::filesystem::exists(file));
}

}  // namespace
}  // namespace kestrivo::rom
