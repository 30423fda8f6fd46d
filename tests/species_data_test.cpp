// What a ROM says of its species: base stats, evolutions, names, type names and the type chart,
// each from a table found through the game's code or, for a retail build, at its known place.
#include "rom/species/species_data.h"

#include <gtest/gtest.h>

#include "faulty_file_system.h"
#include "rom/games/species_data_code.h"
#include "test_support.h"

namespace kestrivo::rom {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::TempDir;

// One mebibyte, 1024 × 1024 bytes; DataRom's default size is four of these.
constexpr std::uint64_t mib = 1024 * 1024;
// Type numbers as the fixtures' tables use them: type_names is indexed by them, with GRASS at 12,
// and the chart's triples name attacker and defender by them.
constexpr std::uint8_t fire = 10, water = 11, grass = 12;

// Opens the ROM read-only and reads its species data with an identity from identify_rom or one
// made by hand. An open failure is passed on as the result's failure, so a test can tell it apart
// from a read failure inside read_species_data.
Result<SpeciesData> data_of(const std::filesystem::path& rom, const Identity& identity) {
    Result<File> file = File::open(rom, OpenMode::read_only);
    if (!file) return file.failure();
    return read_species_data(*file, identity);
}

// Byte count of a chart, narrowed to the 16 bits TypeChartTable stores, so the expected value
// compares with the one the identification reports.
std::uint16_t chart_size(const Bytes& chart) {
    return static_cast<std::uint16_t>(chart.size());
}

TEST(SpeciesData, RetailLayoutsGiveTheGamesValues) {
    struct Case {
        const char* what;
        bool kanto;
        testing::SpeciesCode code;
        std::uint16_t first_form;  // a starter whose evolution the layout holds
        std::uint16_t second_form;
    };
    // Both builds use the same fixture data, so Treecko's values and the chart are checked alike;
    // only the starter whose evolution is checked differs by region.
    const Case cases[] = {
        // Every place known: nothing is searched.
        {"Ruby 1.0", false, testing::ruby_1_0_species, testing::treecko, testing::grovyle},
        // The functions are found by the search, the tables at FireRed's own places.
        {"FireRed 1.0", true, testing::firered_1_0_species, testing::bulbasaur, testing::ivysaur},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::filesystem::path file = dir / "rom.gba";
        // FireRed's ROM comes from make_kanto_rom and gets its species code with an explicit
        // 0x400000; Ruby's is built from a header plus its retail code before the species code
        // goes in.
        if (c.kanto) {
            testing::make_kanto_rom(file);
            testing::place_species(file, c.code, 0x400000);
        } else {
            testing::make_rom(file, "POKEMON RUBY", "AXVE");
            testing::place_retail_code(file, testing::ruby_1_0);
            testing::place_species(file, c.code);
        }
        // identify_rom finds the places and read_species_data reads only what those places name,
        // so one pass checks both steps.
        Result<Identity> identity = identify_rom(file);
        ASSERT_TRUE(identity.ok());
        const testing::DataCode& tables = *c.code.data;
        // Both layouts are expected to hold 412 base-stats entries, each 28 bytes, as the offsets
        // in the next test show.
        EXPECT_EQ(identity->places.base_stats_table, (BaseStatsTable{tables.base_stats, 412}));
        EXPECT_EQ(identity->places.type_names_table, tables.type_names);
        EXPECT_EQ(identity->places.type_chart,
                  (TypeChartTable{tables.type_chart, chart_size(testing::test_type_chart())}));

        Result<SpeciesData> data = data_of(file, *identity);
        ASSERT_TRUE(data.ok());
        // Every table must be present before values are compared, since each dereference below
        // depends on it.
        ASSERT_TRUE(data->base_stats && data->evolutions && data->names && data->type_names &&
                    data->type_chart);
        ASSERT_EQ(data->base_stats->size(), 412u);
        const BaseStats treecko = (*data->base_stats)[testing::treecko];
        // Treecko's six stats in the fixture's order; their sum, 40 + 45 + 35 + 70 + 65 + 55 =
        // 310, is what total() must give.
        EXPECT_EQ(treecko.stats, (std::array<std::uint8_t, 6>{40, 45, 35, 70, 65, 55}));
        EXPECT_EQ(treecko.type1, grass);
        // type2 equals type1 here, so a species with one type has it in both fields.
        EXPECT_EQ(treecko.type2, grass);
        EXPECT_EQ(treecko.egg_group1, 1);
        EXPECT_EQ(treecko.egg_group2, 14);
        EXPECT_EQ(treecko.total(), 310u);
        // Species 0 is the empty entry: every field compares equal to a value-initialised
        // BaseStats.
        EXPECT_EQ((*data->base_stats)[0], BaseStats{});
        EXPECT_EQ((*data->base_stats)[testing::bulbasaur].type2, 3);  // POISON

        ASSERT_EQ(data->evolutions->size(), 412u);
        // Each row lists the species its entries evolve into; the starter's row holds exactly its
        // next form, and the last row, 411, holds none.
        EXPECT_EQ((*data->evolutions)[c.first_form], std::vector<std::uint16_t>{c.second_form});
        EXPECT_TRUE((*data->evolutions)[411].empty());
        ASSERT_EQ(data->names->size(), 412u);
        // The fixture's name table stores placeholder names, here SPECIES277 for row 277.
        EXPECT_EQ((*data->names)[277], "SPECIES277");

        // Eighteen names are read; indexes 9 and 13 check entries other than the three named
        // types.
        ASSERT_EQ(data->type_names->size(), 18u);
        EXPECT_EQ((*data->type_names)[grass], "GRASS");
        EXPECT_EQ((*data->type_names)[9], "???");
        EXPECT_EQ((*data->type_names)[13], "ELECTR");
        const std::vector<TypeEffect>& chart = *data->type_chart;
        // Looks an attacker–defender pair up in the decoded chart and returns its factor, or 10
        // where the chart has no entry for the pair, the value the expectations use for no entry.
        auto factor = [&](std::uint8_t attacker, std::uint8_t defender) {
            for (const TypeEffect& effect : chart) {
                if (effect.attacker == attacker && effect.defender == defender) {
                    return effect.factor;
                }
            }
            return std::uint8_t{10};
        };
        // Fire on Grass gives 20 and Grass on Fire gives 5, both from entries before the
        // separator.
        EXPECT_EQ(factor(fire, grass), 20);
        EXPECT_EQ(factor(grass, fire), 5);
        EXPECT_EQ(factor(water, fire), 20);
        EXPECT_EQ(factor(0, 7), 10);  // Normal on Ghost: only after the separator
        // Only the 8 triples before the separator are kept; the Normal-on-Ghost triple lies after
        // it, which is why factor(0, 7) falls back to 10.
        EXPECT_EQ(chart.size(), 8u);
    }
}

// An English Ruby 1.0 whose tables a hack changed: what is no longer at the known places as a
// retail build has it is searched for, and found where the game's code names it.
TEST(SpeciesData, AKnownBuildsTablesThatAHackChangedAreFoundThroughTheCode) {
    // The retail places, kept both to poke known entries and to build the moved layout from.
    const testing::DataCode retail = *testing::ruby_1_0_species.data;
    struct Case {
        const char* what;
        testing::DataCode code;
        Bytes known_base_stats;  // put at Treecko's known entry
        Bytes known_type_names;  // put at GRASS's known entry
    };
    // In the first case each function stays where retail has it but names tables at 0x900000,
    // 0x908000 and 0x909000, so the known places hold nothing and only the code leads to the
    // tables. The other two keep the retail layout and change one entry in place.
    const Case cases[] = {
        {"moved, the known places empty",
         {retail.base_stats_function, 0x900000, retail.type_names_function, 0x908000,
          retail.type_chart_function, 0x909000},
         {},
         {}},
        {"Treecko's stats changed where they are", retail, {99, 45, 35, 70, 65, 55}, {}},
        {"GRASS renamed where it is", retail, {}, testing::game_text("PLANT")},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::filesystem::path file = dir / "rom.gba";
        testing::make_rom(file, "POKEMON RUBY", "AXVE");
        testing::place_retail_code(file, testing::ruby_1_0);
        testing::SpeciesCode species = testing::ruby_1_0_species;
        // Only the data part of the species code is swapped; the rest stays as in retail.
        species.data = c.code;
        testing::place_species(file, species);
        if (!c.known_base_stats.empty()) {
            // Base-stats entries are 28 bytes, so Treecko's entry starts treecko × 28 bytes into
            // the table. Changing its first stat from 40 to 99 makes the known bytes no longer
            // match.
            testing::poke(file, retail.base_stats + testing::treecko * 28, c.known_base_stats);
        }
        if (!c.known_type_names.empty()) {
            // Type names are 7 bytes each, so GRASS, number 12, starts 84 bytes into the table.
            testing::poke(file, retail.type_names + grass * 7, c.known_type_names);
        }
        Result<Identity> identity = identify_rom(file);
        ASSERT_TRUE(identity.ok());
        // In every case the tables are where the code names them: the moved addresses in the first
        // case, the retail ones in the others.
        EXPECT_EQ(identity->places.base_stats_table, (BaseStatsTable{c.code.base_stats, 412}));
        EXPECT_EQ(identity->places.type_names_table, c.code.type_names);
        ASSERT_TRUE(identity->places.type_chart);
        EXPECT_EQ(identity->places.type_chart->offset, c.code.type_chart);

        Result<SpeciesData> data = data_of(file, *identity);
        ASSERT_TRUE(data.ok());
        // The changed value read back shows the entry came from the place the code names, not from
        // the known retail values.
        EXPECT_EQ((*data->base_stats)[testing::treecko].stats[0],
                  c.known_base_stats.empty() ? 40 : 99);
        EXPECT_EQ((*data->type_names)[grass], c.known_type_names.empty() ? "GRASS" : "PLANT");
    }
}

// A German Ruby of 4 MiB, searched: the name function and copies of the three functions where a
// case puts them, each naming the table it says.
struct Copy {
    // File offset where this copy of the function's bytes is written.
    std::uint64_t at;
    // File offset of the table this copy names.
    std::uint32_t table;
};
struct DataRom {
    // Species count carried by the name function, which sizes the base-stats table; nullopt writes
    // no name function at all.
    std::optional<std::uint16_t> species_count = 412;  // the name function's; none: no function
    // By default there is one copy of each function, each naming a table inside the 4 MiB file.
    std::vector<Copy> base_stats{{0x20000, 0x100000}};
    std::vector<Copy> type_names{{0x20100, 0x110000}};
    std::vector<Copy> type_charts{{0x20202, 0x110100}};  // two past a multiple of four, as retail
    // Bytes written at each chart copy's table, when that place lies inside the file.
    Bytes chart = testing::test_type_chart();
    std::uint64_t size = 4 * mib;
};

// What a case expects: the tables at their first copies' places unless it says otherwise.
struct Found {
    // Each flag says whether that table should be found at its first copy's table; false expects
    // no place.
    bool base_stats = true;
    bool type_names = true;
    bool type_chart = true;
};

// Builds a German Ruby, a game code with no known retail places, so every table must come from the
// search, then identifies it.
Result<Identity> identify_data_rom(const TempDir& dir, const DataRom& rom) {
    const std::filesystem::path file = dir / "rom.gba";
    testing::make_rom(file, "POKEMON RUBY", "AXVD", 0, rom.size);
    if (rom.species_count) {
        // The name function at 0x1F000 names 0x180000 and carries the species count.
        testing::poke(file, 0x1F000,
                      testing::name_function_bytes(0x1F000, 0x180000, *rom.species_count));
    }
    for (const Copy& copy : rom.base_stats) {
        testing::poke(file, copy.at, testing::base_stats_function_bytes(copy.table));
    }
    for (const Copy& copy : rom.type_names) {
        testing::poke(file, copy.at, testing::type_names_function_bytes(copy.table));
    }
    for (const Copy& copy : rom.type_charts) {
        // The chart function's bytes are made from its own offset, since its load reaches its word
        // relative to where the code lies.
        testing::poke(file, copy.at, testing::type_chart_function_bytes(copy.at, copy.table));
        // A chart is written only where its start lies inside the file; one that starts near the
        // end makes the file longer than rom.size.
        if (copy.table < rom.size) testing::poke(file, copy.table, rom.chart);
    }
    // Cuts the file back to rom.size, so a chart or table written near the end is cut off as the
    // case intends, and a place at or past the end holds nothing.
    std::filesystem::resize_file(file, rom.size);
    return identify_rom(file);
}

TEST(SpeciesData, EachTableIsFoundWhereExactlyOneCopyOfItsCodeNamesAPlaceWithRoomForIt) {
    constexpr std::uint64_t end = 4 * mib;
    // 3 × (max + 1) zero bytes: every triple starts with 0, never with the end byte, so the chart
    // runs past the bound.
    const Bytes endless(3 * (max_type_chart_entries + 1), 0);  // no end byte among its triples
    // Exactly max triples followed by the end byte as the last byte: the longest chart the bound
    // allows.
    Bytes at_bound(3 * max_type_chart_entries + 1, 0);
    at_bound.back() = 0xFF;
    struct Case {
        const char* what;
        DataRom rom;
        Found found;
        // Only the 900 and 100 cases change this from 412.
        std::uint16_t species_count = 412;  // that the base stats are found with
    };
    // Each row changes one thing from the default DataRom. A copy whose table has no room does not
    // count, so the first copy still wins, while two copies naming different valid tables leave
    // that table unfound. end − 100 × 28 + 1 leaves 100 entries one byte short, end − 34 puts the
    // test chart's end byte at the file's last byte, and end − 33 cuts it by one.
    const Case cases[] = {
        {"one copy of each", {}, {}},
        {"no base-stats code: the others are found", {.base_stats = {}}, {.base_stats = false}},
        {"no type-names code", {.type_names = {}}, {.type_names = false}},
        {"no chart code", {.type_charts = {}}, {.type_chart = false}},
        {"two base-stats copies naming different tables",
         {.base_stats = {{0x20000, 0x100000}, {0x30000, 0x140000}}},
         {.base_stats = false}},
        {"two type-names copies naming different tables",
         {.type_names = {{0x20100, 0x110000}, {0x30100, 0x120000}}},
         {.type_names = false}},
        {"two chart copies naming different charts",
         {.type_charts = {{0x20202, 0x110100}, {0x30202, 0x120100}}},
         {.type_chart = false}},
        {"a second base-stats copy naming a place without room is no copy",
         {.base_stats = {{0x20000, 0x100000}, {0x30000, end - 100}}},
         {}},
        {"a second chart copy naming a chart without its end is no copy",
         {.type_charts = {{0x20202, 0x110100}, {0x30202, end - 2}}},
         {}},
        // The loads find their words only where the processor's count lands on them.
        {"base-stats code two past a multiple of four",
         {.base_stats = {{0x20002, 0x100000}}},
         {.base_stats = false}},
        {"type-names code two past a multiple of four",
         {.type_names = {{0x20102, 0x110000}}},
         {.type_names = false}},
        {"chart code at a multiple of four: its word two bytes further",
         {.type_charts = {{0x20200, 0x110100}}},
         {}},
        {"the species count of the name code", {.species_count = 900}, {}, 900},
        {"no name code: the games' 412 species", {.species_count = std::nullopt}, {}},
        {"base stats cut off by the end",
         {.species_count = 100, .base_stats = {{0x20000, end - 100 * 28 + 1}}},
         {.base_stats = false}},
        {"base stats ending with the file",
         {.species_count = 100, .base_stats = {{0x20000, end - 100 * 28}}},
         {},
         100},
        {"base stats past the file", {.base_stats = {{0x20000, end}}}, {.base_stats = false}},
        {"type names cut off by the end",
         {.type_names = {{0x20100, end - 18 * 7 + 1}}},
         {.type_names = false}},
        {"type names ending with the file", {.type_names = {{0x20100, end - 18 * 7}}}, {}},
        {"a chart without its end byte", {.chart = endless}, {.type_chart = false}},
        {"a chart whose end byte is the last the bound allows", {.chart = at_bound}, {}},
        {"a chart whose end byte is the file's last", {.type_charts = {{0x20202, end - 34}}}, {}},
        {"a chart cut off by the end",
         {.type_charts = {{0x20202, end - 33}}},
         {.type_chart = false}},
        {"a chart past the file", {.type_charts = {{0x20202, end}}}, {.type_chart = false}},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Result<Identity> identity = identify_data_rom(dir, c.rom);
        ASSERT_TRUE(identity.ok());
        const Places& places = identity->places;
        // The expected place is the first copy's table; at() is reached only when a case expects a
        // find, and every such case has a copy.
        auto first = [](const std::vector<Copy>& copies) { return copies.at(0).table; };
        EXPECT_EQ(places.base_stats_table,
                  c.found.base_stats
                      ? std::optional(BaseStatsTable{first(c.rom.base_stats), c.species_count})
                      : std::nullopt);
        EXPECT_EQ(places.type_names_table,
                  c.found.type_names ? std::optional(first(c.rom.type_names)) : std::nullopt);
        EXPECT_EQ(places.type_chart, c.found.type_chart
                                         ? std::optional(TypeChartTable{first(c.rom.type_charts),
                                                                        chart_size(c.rom.chart)})
                                         : std::nullopt);
    }
}

TEST(SpeciesData, TheChartsLoadReachesItsWordAsTheProcessorCounts) {
    // The chart function's bytes, padded with zeros to the code size the search reads, with an
    // address word put inside them below.
    Bytes code(type_chart_function.bytes.begin(), type_chart_function.bytes.end());
    code.resize(type_chart_code_size, 0);
    const Bytes word{0x00, 0x00, 0x10, 0x08};  // 0x8100000: 0x100000 in the file
    // At 0x40402 the word at +122 lies at 0x4047C, a multiple of four, which is where the load
    // counted from the processor's position lands.
    std::copy(word.begin(), word.end(), code.begin() + 122);
    // Every retail build's code lies two past a multiple of four: the word at +122.
    EXPECT_EQ(type_chart_named_by(0x40402, code, 16 * mib), 0x100000u);
    // Two bytes earlier the same load reaches +124, which holds no address.
    EXPECT_EQ(type_chart_named_by(0x40400, code, 16 * mib), std::nullopt);
    // With the code at 0x40400, +122 would be 0x4047A, so the load lands on 0x4047C instead, which
    // is +124; once the word is moved there, the code names the table again.
    std::copy(word.begin(), word.end(), code.begin() + 124);
    EXPECT_EQ(type_chart_named_by(0x40400, code, 16 * mib), 0x100000u);
    // The fixtures put it there too.
    EXPECT_EQ(testing::type_chart_function_bytes(0x40402, 0x100000).size(), 126u);
}

TEST(SpeciesData, TheChartEndsAtItsSeparatorOrItsEndByte) {
    struct Case {
        const char* what;
        Bytes chart;
        std::vector<TypeEffect> effects;
    };
    // The separator is the triple 0xFE 0xFE 0, and every triple after it, here Normal on Ghost, is
    // dropped. In the last case the 0xFF at index 1 is a defender, not an end, because only a
    // triple's first byte can end the chart.
    const Case cases[] = {
        {"the entries after the separator are left out",
         {10, 12, 20, 12, 10, 5, 0xFE, 0xFE, 0, 0, 7, 0, 0xFF},
         {{10, 12, 20}, {12, 10, 5}}},
        {"no separator", {10, 12, 20, 12, 10, 5, 0xFF}, {{10, 12, 20}, {12, 10, 5}}},
        {"nothing before the end byte", {0xFF}, {}},
        {"an end byte only where a triple starts", {10, 0xFF, 20, 0xFF}, {{10, 0xFF, 20}}},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The default DataRom with only the chart's bytes changed, so the chart is found at
        // 0x110100 and read from there.
        Result<Identity> identity = identify_data_rom(dir, {.chart = c.chart});
        ASSERT_TRUE(identity.ok());
        Result<SpeciesData> data = data_of(dir / "rom.gba", *identity);
        ASSERT_TRUE(data.ok());
        EXPECT_EQ(data->type_chart, c.effects);
    }
}

// Places made by hand, or a file that changed since it was identified: what lies outside the file
// is none. A file call that fails is a failure.
TEST(SpeciesData, WhatLiesOutsideTheFileIsNoneAndAFailingReadAFailure) {
    TempDir dir;
    const std::filesystem::path file = dir / "rom.gba";
    constexpr std::uint32_t size = 1024 * 1024;
    testing::make_rom(file, "POKEMON RUBY", "AXVD", 0, size);
    constexpr std::uint32_t evolutions = 0x10000;
    // Evolution rows are 40 bytes of 8-byte entries, as the hand-written second entry at
    // evolutions + 4 × 40 + 8 shows.
    testing::place_evolution(file, evolutions, 1, 2);
    testing::place_evolution(file, evolutions, 2, 500);                 // past the species count
    testing::place_evolution(file, evolutions, 3, 0);                   // species 0 is none
    testing::poke(file, evolutions + 4 * 40 + 8, {4, 0, 16, 0, 5, 0});  // a second entry
    // An identity made by hand: only the game code and these places are set, and no names.
    Identity identity{};
    identity.header.game_code = "AXVD";
    identity.places.evolution_table = evolutions;
    // 412 entries need 412 × 28 bytes, but only 411 × 28 remain before the end, so the table is
    // none.
    identity.places.base_stats_table = BaseStatsTable{size - 411 * 28, 412};
    // One byte short of 18 × 7.
    identity.places.type_names_table = size - 18 * 7 + 1;
    // A chart that starts at the file's end.
    identity.places.type_chart = TypeChartTable{size, 1};

    Result<SpeciesData> data = data_of(file, identity);
    ASSERT_TRUE(data.ok());
    EXPECT_EQ(data->base_stats, std::nullopt);
    EXPECT_EQ(data->type_names, std::nullopt);
    EXPECT_EQ(data->type_chart, std::nullopt);
    EXPECT_EQ(data->names, std::nullopt);
    // Without base stats or names, the games' 412 species.
    ASSERT_TRUE(data->evolutions);
    ASSERT_EQ(data->evolutions->size(), 412u);
    // Species 2's evolution to 500 is dropped while the count is 412, and species 3's evolution to
    // 0 is dropped.
    EXPECT_EQ((*data->evolutions)[1], std::vector<std::uint16_t>{2});
    EXPECT_TRUE((*data->evolutions)[2].empty());
    EXPECT_TRUE((*data->evolutions)[3].empty());
    EXPECT_EQ((*data->evolutions)[4], (std::vector<std::uint16_t>{5}));
    EXPECT_TRUE((*data->evolutions)[0].empty());

    // A hack's 900 species: only the games' own have rows; an evolution table cut off by the end
    // is none.
    identity.names = SpeciesNames(std::vector<std::optional<std::string>>(900, "X"));
    data = data_of(file, identity);
    ASSERT_TRUE(data.ok());
    ASSERT_EQ(data->evolutions->size(), 900u);
    EXPECT_EQ((*data->evolutions)[2], std::vector<std::uint16_t>{500});
    EXPECT_TRUE((*data->evolutions)[899].empty());
    EXPECT_EQ(data->names->size(), 900u);
    // Only 411 rows of 40 bytes fit before the end, but 412 are read, so the whole table is none
    // rather than partly read.
    identity.places.evolution_table = size - 411 * 40;
    EXPECT_EQ(data_of(file, identity)->evolutions, std::nullopt);

    identity.places.evolution_table = evolutions;
    // While faulty lives, the file calls it names fail; a failing read or size query makes data_of
    // return read_failed instead of a partial result.
    testing::FaultyFileSystem faulty;
    faulty.fail({testing::Call::read, 1});
    EXPECT_EQ(data_of(file, identity).failure(), Failure::read_failed);
    faulty.fail({testing::Call::size, 1});
    EXPECT_EQ(data_of(file, identity).failure(), Failure::read_failed);
}

}  // namespace
}  // namespace kestrivo::rom
