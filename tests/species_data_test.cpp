// The tables of what a ROM says of its species: base stats, type names and the type chart, each
// found through the game's code or, for a retail build, at its known place.
#include "rom/games/species_data_code.h"

#include <gtest/gtest.h>

#include "rom/games/identity.h"
#include "test_support.h"

namespace kestrivo::rom {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::TempDir;

constexpr std::uint64_t mib = 1024 * 1024;
constexpr std::uint8_t grass = 12;

std::uint16_t chart_size(const Bytes& chart) {
    return static_cast<std::uint16_t>(chart.size());
}

// An English Ruby 1.0 whose tables a hack changed: what is no longer at the known places as a
// retail build has it is searched for, and found where the game's code names it.
TEST(SpeciesData, AKnownBuildsTablesThatAHackChangedAreFoundThroughTheCode) {
    const testing::DataCode retail = *testing::ruby_1_0_species.data;
    struct Case {
        const char* what;
        testing::DataCode code;
        Bytes known_base_stats;  // put at Treecko's known entry
        Bytes known_type_names;  // put at GRASS's known entry
    };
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
        species.data = c.code;
        testing::place_species(file, species);
        if (!c.known_base_stats.empty()) {
            testing::poke(file, retail.base_stats + testing::treecko * 28, c.known_base_stats);
        }
        if (!c.known_type_names.empty()) {
            testing::poke(file, retail.type_names + grass * 7, c.known_type_names);
        }
        Result<Identity> identity = identify_rom(file);
        ASSERT_TRUE(identity.ok());
        EXPECT_EQ(identity->places.base_stats_table, (BaseStatsTable{c.code.base_stats, 412}));
        EXPECT_EQ(identity->places.type_names_table, c.code.type_names);
        ASSERT_TRUE(identity->places.type_chart);
        EXPECT_EQ(identity->places.type_chart->offset, c.code.type_chart);
    }
}

// A German Ruby of 4 MiB, searched: the name function and copies of the three functions where a
// case puts them, each naming the table it says.
struct Copy {
    std::uint64_t at;
    std::uint32_t table;
};
struct DataRom {
    std::optional<std::uint16_t> species_count = 412;  // the name function's; none: no function
    std::vector<Copy> base_stats{{0x20000, 0x100000}};
    std::vector<Copy> type_names{{0x20100, 0x110000}};
    std::vector<Copy> type_charts{{0x20202, 0x110100}};  // two past a multiple of four, as retail
    Bytes chart = testing::test_type_chart();
    std::uint64_t size = 4 * mib;
};

// What a case expects: the tables at their first copies' places unless it says otherwise.
struct Found {
    bool base_stats = true;
    bool type_names = true;
    bool type_chart = true;
};

Result<Identity> identify_data_rom(const TempDir& dir, const DataRom& rom) {
    const std::filesystem::path file = dir / "rom.gba";
    testing::make_rom(file, "POKEMON RUBY", "AXVD", 0, rom.size);
    if (rom.species_count) {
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
        testing::poke(file, copy.at, testing::type_chart_function_bytes(copy.at, copy.table));
        if (copy.table < rom.size) testing::poke(file, copy.table, rom.chart);
    }
    std::filesystem::resize_file(file, rom.size);
    return identify_rom(file);
}

TEST(SpeciesData, EachTableIsFoundWhereExactlyOneCopyOfItsCodeNamesAPlaceWithRoomForIt) {
    constexpr std::uint64_t end = 4 * mib;
    const Bytes endless(3 * (max_type_chart_entries + 1), 0);  // no end byte among its triples
    Bytes at_bound(3 * max_type_chart_entries + 1, 0);
    at_bound.back() = 0xFF;
    struct Case {
        const char* what;
        DataRom rom;
        Found found;
        std::uint16_t species_count = 412;  // that the base stats are found with
    };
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
    Bytes code(type_chart_function.bytes.begin(), type_chart_function.bytes.end());
    code.resize(type_chart_code_size, 0);
    const Bytes word{0x00, 0x00, 0x10, 0x08};  // 0x8100000: 0x100000 in the file
    std::copy(word.begin(), word.end(), code.begin() + 122);
    // Every retail build's code lies two past a multiple of four: the word at +122.
    EXPECT_EQ(type_chart_named_by(0x40402, code, 16 * mib), 0x100000u);
    // Two bytes earlier the same load reaches +124, which holds no address.
    EXPECT_EQ(type_chart_named_by(0x40400, code, 16 * mib), std::nullopt);
    std::copy(word.begin(), word.end(), code.begin() + 124);
    EXPECT_EQ(type_chart_named_by(0x40400, code, 16 * mib), 0x100000u);
    // The fixtures put it there too.
    EXPECT_EQ(testing::type_chart_function_bytes(0x40402, 0x100000).size(), 126u);
}

}  // namespace
}  // namespace kestrivo::rom
