/*
 * Tests the starter draw. A 31-entry species table is turned into SpeciesData, draw_starters runs
 * over many seeds, and the union of drawn species is compared with the pool each rule set should
 * allow. Other tests check the SplitMix64 numbers, the refusal each rule gives when too few
 * species remain or a table is missing, which slot the rival takes, and fixed starters for fixed
 * seeds, including on a ROM built as the page reads it. Helpers build the table, unwrap a draw and
 * check what every draw must hold.
 */
#include "rom/species/draw.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "rom/games/identity.h"
#include "rom/species/split_mix.h"
#include "test_support.h"

namespace kestrivo::rom {
namespace {

// These type numbers are positions in type_names below: 0 is NORMAL, 4 is GROUND, 13 is ELECTR, 14
// is PSYCHC.
constexpr std::uint8_t normal = 0, flying = 2, poison = 3, ground = 4, bug = 6, electric = 13,
                       psychic = 14;
constexpr std::uint8_t fire = type_fire, water = type_water, grass = type_grass;
constexpr std::uint8_t undiscovered = egg_group_undiscovered;

// One fixture species. Its index in the table is its species number.
struct Entry {
    const char* name;
    // This is the base stat total, which stats_of spreads over the stats.
    unsigned total;
    std::uint8_t type1;
    std::uint8_t type2;
    // Egg groups default to 1, so only entries that set both groups to undiscovered look
    // legendary.
    std::uint8_t egg1 = 1;
    std::uint8_t egg2 = 1;
    // These are the species numbers this one evolves into; empty means a last form.
    std::vector<std::uint16_t> evolves_into = {};
};

// Lines of three in the retail starters' types, lines of two, single species, legendary-shaped
// entries on either side of each of the rule's bounds, placeholders and dual types.
const std::vector<Entry>& entries() {
    // Built once and shared, so every caller sees the same species numbers.
    static const std::vector<Entry> table{
        /* 0 */ {"-", 0, normal, normal},
        /* 1 */ {"SPROUT", 300, grass, grass, 1, 7, {2}},
        /* 2 */ {"SHRUB", 400, grass, grass, 1, 7, {3}},
        /* 3 */ {"GROVE", 520, grass, grass},
        /* 4 */ {"EMBER", 305, fire, fire, 1, 1, {5}},
        /* 5 */ {"BLAZE", 405, fire, fire, 1, 1, {6}},
        /* 6 */ {"INFERNO", 530, fire, fire},
        /* 7 */ {"DROP", 310, water, water, 1, 2, {8}},
        /* 8 */ {"WAVE", 410, water, water, 1, 2, {9}},
        /* 9 */ {"TIDE", 530, water, water},
        /* 10 */ {"VOLT", 320, electric, electric, 1, 1, {11}},
        /* 11 */ {"SURGE", 480, electric, electric},
        /* 12 */ {"PEBBLE", 330, ground, ground, 1, 1, {13}},
        /* 13 */ {"BOULDER", 470, ground, ground},
        /* 14 */ {"PLAIN", 290, normal, normal},
        /* 15 */ {"ZAPWING", 450, electric, flying},
        /* 16 */ {"THORN", 350, grass, poison},
        /* 17 */ {"LEGEND", 600, psychic, psychic, undiscovered, undiscovered},
        // A baby: Undiscovered and legendary's total, but it evolves, and its evolution is evolved
        // into.
        /* 18 */ {"BABY", 580, normal, normal, undiscovered, undiscovered, {19}},
        /* 19 */ {"ELDER", 600, normal, normal, undiscovered, undiscovered},
        /* 20 */ {"?", 600, psychic, psychic, undiscovered, undiscovered},
        /* 21 */ {"???", 300, water, water},
        /* 22 */ {"GLYPH", 336, psychic, psychic, undiscovered, undiscovered},
        /* 23 */ {"TITAN", 570, ground, ground, undiscovered, undiscovered},
        /* 24 */ {"NEARLY", 569, fire, fire, undiscovered, undiscovered},
        /* 25 */ {"HALF", 600, water, water, undiscovered, 1},
        /* 26 */ {"TINY", 180, normal, normal},
        // A line that branches; its longest run is two evolutions.
        /* 27 */ {"MOTH", 310, bug, bug, 3, 3, {28, 29}},
        /* 28 */ {"COCOON", 330, bug, bug, 3, 3, {30}},
        /* 29 */ {"SHELL", 330, bug, bug},
        /* 30 */ {"WINGS", 450, bug, flying},
    };
    return table;
}

BaseStats stats_of(const Entry& e) {
    BaseStats stats;
    for (std::size_t k = 0; k < stats.stats.size(); ++k) {
        // The first stat takes total / 6 plus the remainder, and each other stat takes total / 6.
        // For 305 that gives 55 then 50s, which sums back to 305 with six stats. Fixture totals
        // stay at or below 600, so each stat is at most 100 and fits in a byte.
        stats.stats[k] = static_cast<std::uint8_t>(e.total / 6 + (k == 0 ? e.total % 6 : 0));
    }
    stats.type1 = e.type1;
    stats.type2 = e.type2;
    stats.egg_group1 = e.egg1;
    stats.egg_group2 = e.egg2;
    return stats;
}

SpeciesData data_of(const std::vector<Entry>& table) {
    SpeciesData data;
    // Each table is engaged, so a test can reset any one of them to stand for a table the ROM
    // lacks.
    data.base_stats.emplace();
    data.evolutions.emplace();
    data.names.emplace();
    for (const Entry& e : table) {
        data.base_stats->push_back(stats_of(e));
        // Rows are pushed in table order, so row k of each table belongs to species k.
        data.evolutions->push_back(e.evolves_into);
        data.names->push_back(e.name);
    }
    data.type_names = std::vector<std::string>{
        "NORMAL", "FIGHT", "FLYING", "POISON", "GROUND", "ROCK",   "BUG",    "GHOST", "STEEL",
        "???",    "FIRE",  "WATER",  "GRASS",  "ELECTR", "PSYCHC", "ICE",    "DRAGON", "DARK"};
    // Three circles: the retail Water, Fire, Grass; Normal, Ground, Electric, which no retail
    // chart has; and Electric, Water, Ground, which shares two types with them. The entries of 5
    // and the one-way 20 make none.
    data.type_chart = std::vector<TypeEffect>{
        {fire, grass, 20},     {water, fire, 20},      {grass, water, 20},
        {grass, fire, 5},      {water, grass, 5},      {fire, water, 5},
        {normal, ground, 20},  {ground, electric, 20}, {electric, normal, 20},
        {water, ground, 20},   {electric, water, 20},  {fire, electric, 5},
    };
    return data;
}

// Each call gives a fresh copy, so a test may change its data without affecting the next case.
SpeciesData fixture() { return data_of(entries()); }

// These are the two games whose rival order DrawRival checks; hoenn is the default wherever a game
// is optional.
const Game& hoenn() { return *game_of("AXVE"); }
const Game& kanto() { return *game_of("BPRE"); }

// Returns true only for an entry with factor 20. Entries of 5 and pairs not listed count as not
// strong.
bool strong(const SpeciesData& data, std::uint8_t attacker, std::uint8_t defender) {
    for (const TypeEffect& e : *data.type_chart) {
        if (e.attacker == attacker && e.defender == defender && e.factor == 20) return true;
    }
    return false;
}

std::uint8_t type_of(const SpeciesData& data, std::uint16_t species) {
    // Only the first type is read, so a dual-typed species counts as its first type in every type
    // check here.
    return (*data.base_stats)[species].type1;
}

Starters drawn(const SpeciesData& data, const DrawRules& rules, std::uint32_t seed,
               const Game& game = hoenn()) {
    std::variant<Starters, DrawRefusal> outcome = draw_starters(data, rules, seed, game);
    if (const DrawRefusal* refusal = std::get_if<DrawRefusal>(&outcome)) {
        // A refusal fails the test but returns a default Starters, so callers keep running and
        // report every case.
        ADD_FAILURE() << "refused: " << refusal->message;
        return {};
    }
    return std::get<Starters>(outcome);
}

// What every draw must hold whatever the rules: three different species, balanced if asked.
void expect_valid(const SpeciesData& data, const DrawRules& rules, const Starters& s) {
    EXPECT_NE(s[0], s[1]);
    EXPECT_NE(s[0], s[2]);
    EXPECT_NE(s[1], s[2]);
    if (rules.balanced) {
        // The balance check requires 10 × highest ≤ 11 × lowest. For example, 300 and 330 pass
        // (3300 ≤ 3300), while 300 and 331 fail (3310 > 3300).
        unsigned low = UINT_MAX, high = 0;
        for (std::uint16_t species : s) {
            low = std::min(low, (*data.base_stats)[species].total());
            high = std::max(high, (*data.base_stats)[species].total());
        }
        EXPECT_LE(10 * high, 11 * low);
    }
    if (rules.types == TypeRule::any) return;
    const std::uint8_t a = type_of(data, s[0]), b = type_of(data, s[1]), c = type_of(data, s[2]);
    if (rules.types == TypeRule::fire_water_grass) {
        EXPECT_EQ((std::set<std::uint8_t>{a, b, c}), (std::set{fire, water, grass}));
    } else if (rules.types == TypeRule::same) {
        EXPECT_TRUE(a == b && b == c);
        if (rules.same_type) {
            EXPECT_EQ(a, *rules.same_type);
        }
    } else {
        EXPECT_EQ((std::set<std::uint8_t>{a, b, c}).size(), 3u);
    }
}

// Every species that some seed draws.
std::set<std::uint16_t> pool_of(const SpeciesData& data, const DrawRules& rules,
                                const Game& game = hoenn()) {
    std::set<std::uint16_t> seen;
    // Three hundred seeds are used, and a pool compared for equality assumes they reach every
    // allowed species. The product wraps modulo 2^32.
    for (std::uint32_t seed = 0; seed < 300; ++seed) {
        const Starters s = drawn(data, rules, seed * 2654435761u, game);
        // Every draw in the sweep is also checked against the rules it was drawn under.
        expect_valid(data, rules, s);
        seen.insert(s.begin(), s.end());
    }
    return seen;
}

std::set<std::uint16_t> all_but(std::initializer_list<std::uint16_t> left_out) {
    std::set<std::uint16_t> out;
    // The range starts at 1, so species 0, the placeholder with total 0, is never in an expected
    // pool.
    for (std::uint16_t s = 1; s < entries().size(); ++s) out.insert(s);
    for (std::uint16_t s : left_out) out.erase(s);
    return out;
}

TEST(SplitMix64, GivesTheReferenceNumbers) {
    SplitMix64 zero(0);
    EXPECT_EQ(zero.next(), 0xE220A8397B1DCDAFu);
    EXPECT_EQ(zero.next(), 0x6E789E6AA1B965F4u);
    EXPECT_EQ(zero.next(), 0x06C45D188009454Fu);
    SplitMix64 top(0xFFFFFFFF);
    EXPECT_EQ(top.next(), 0x73B13BA2AFF181C0u);
}

// These cases pin down how below rejects numbers in the incomplete last block.
TEST(SplitMix64, BelowSkipsTheLastIncompleteBlock) {
    // Just over half of 2^64: every number from n on lies in the incomplete block. Seed 1's first
    // three numbers do, its fourth and fifth do not.
    constexpr std::uint64_t n = (std::uint64_t{1} << 63) + 1;
    SplitMix64 random(1);
    EXPECT_EQ(random.below(n), 0x71C18690EE42C90Bu);
    EXPECT_EQ(random.below(n), 0x71BB54D8D101B5B9u);
    // n = 1 and a power of two have no incomplete block: no number is skipped.
    SplitMix64 whole(1), plain(1);
    // below(1) still consumes a number. The constant on the next line is seed 1's second output,
    // and plain's constant is its first, so a below(1) that took nothing would fail the next
    // check.
    EXPECT_EQ(whole.below(1), 0u);  // it still takes a number
    EXPECT_EQ(whole.below(16), 0xBEEB8DA1658EEC67u % 16);
    EXPECT_EQ(plain.below(std::uint64_t{1} << 32), 0x910A2DEC89025CC1u % (std::uint64_t{1} << 32));
}

TEST(DrawPools, EachRuleSetDrawsExactlyItsSpecies) {
    struct Case {
        const char* what;
        DrawRules rules;
        std::set<std::uint16_t> pool;
        std::function<void(SpeciesData&)> change = {};
    };
    // Across the fixture: 20 and 21 are left out by their question-mark names in every case.
    // Legendary means both groups undiscovered, a total of at least 570, and no evolution in or
    // out, which is why 19 stays. With balance, 350 finds no fire species between 319 and 385.
    const Case cases[] = {
        {"all: neither 0 nor a name of question marks", {}, all_but({20, 21})},
        {"first forms", {.species = SpeciesRule::first_forms},
         {1, 4, 7, 10, 12, 14, 15, 16, 17, 18, 22, 23, 24, 25, 26, 27}},
        {"first forms that evolve once or twice", {.species = SpeciesRule::evolving},
         {1, 4, 7, 10, 12, 18, 27}},
        {"lines of three, a branched one too", {.species = SpeciesRule::three_forms},
         {1, 4, 7, 27}},
        {"a line of four forms is none the rules name", {.species = SpeciesRule::evolving},
         {1, 4, 10, 12, 18, 27}, [](SpeciesData& data) { (*data.evolutions)[9] = {26}; }},
        {"nor is a line that runs into a loop", {.species = SpeciesRule::three_forms},
         {1, 4, 27}, [](SpeciesData& data) { (*data.evolutions)[9] = {8}; }},
        {"no legendaries: 570 is one, 569, one group and an evolving baby are not",
         {.no_legendaries = true}, all_but({17, 20, 21, 23})},
        {"no dual types", {.no_dual_types = true}, all_but({15, 16, 20, 21, 30})},
        {"fire, water and grass", {.types = TypeRule::fire_water_grass},
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 16, 24, 25}},
        {"fire, water and grass, balanced: 350 and 600 fit no other two",
         {.types = TypeRule::fire_water_grass, .balanced = true},
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 24}},
        {"circles of the ROM's chart", {.types = TypeRule::circle},
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 18, 19, 23, 24, 25, 26}},
        {"different types", {.types = TypeRule::different}, all_but({20, 21})},
        {"a drawn type: psychic has two species only", {.types = TypeRule::same},
         all_but({17, 20, 21, 22})},
        {"a drawn type, balanced: only bug has three close totals",
         {.types = TypeRule::same, .balanced = true}, {27, 28, 29}},
        {"grass", {.types = TypeRule::same, .same_type = grass}, {1, 2, 3, 16}},
        {"balanced: 180 is far from all", {.balanced = true}, all_but({20, 21, 26})},
        {"all rules at once",
         {.species = SpeciesRule::three_forms, .no_legendaries = true,
          .types = TypeRule::circle, .no_dual_types = true, .balanced = true},
         {1, 4, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SpeciesData data = fixture();
        if (c.change) c.change(data);
        // pool_of compares the union over 300 seeds, so an allowed species that no seed reaches
        // would also fail the test.
        EXPECT_EQ(pool_of(data, c.rules), c.pool);
    }
}

TEST(DrawPools, WithoutNamesTheRetailPlaceholdersAreLeftOut) {
    // 250 to 279 dark, the rest normal: the dark ones are the pool of one type.
    constexpr std::uint8_t dark = 17;
    // All 280 entries are named and share one total, so only the name table and the species
    // numbers decide the pool.
    std::vector<Entry> table(280, Entry{"NORMAL", 300, normal, normal});
    for (std::size_t s = 250; s < table.size(); ++s) table[s] = Entry{"DARK", 300, dark, dark};
    SpeciesData data = data_of(table);
    const DrawRules rules{.types = TypeRule::same, .same_type = dark};

    std::set<std::uint16_t> named;
    for (std::uint16_t s = 250; s < 280; ++s) named.insert(s);
    named.erase(256);  // no list position
    EXPECT_EQ(pool_of(data, rules), named);
    // Without a name table, 252 to 276 drop out of the dark pool, and 250, 251 and 277 to 279
    // remain.
    data.names.reset();
    EXPECT_EQ(pool_of(data, rules), (std::set<std::uint16_t>{250, 251, 277, 278, 279}));
}

// A starter slot holds only what the species lists can show: 256 has no list position, nor has
// anything past 511, so a draw in the CLI or the page that the window could not show is never made.
TEST(DrawPools, LeavesOutSpeciesNoListCanShow) {
    constexpr std::uint8_t dark = 17;
    std::vector<Entry> table(520, Entry{"NORMAL", 300, normal, normal});
    for (std::size_t s : {255u, 256u, 257u, 511u, 512u, 519u}) {
        table[s] = Entry{"DARK", 300, dark, dark};
    }
    const DrawRules rules{.types = TypeRule::same, .same_type = dark};
    // 256 and everything from 512 up are excluded even though they share the dark type.
    EXPECT_EQ(pool_of(data_of(table), rules), (std::set<std::uint16_t>{255, 257, 511}));
}

// Where exactly one triple fits, every seed finds it: a choice that left no way to complete the
// others would fail most seeds.
TEST(DrawPools, FindsTheOnlyBalancedTriple) {
    struct Case {
        const char* what;
        std::vector<Entry> table;
        DrawRules rules;
        std::set<std::uint16_t> only;
    };
    // In the first case, 300, 310 and 290 give 3100 ≤ 3190. Several other pairs fit, but no third
    // type completes them.
    const Case cases[] = {
        {"one of each type, amid many that fit two of three",
         {{"-", 0, normal, normal},
          {"G1", 100, grass, grass}, {"G2", 200, grass, grass}, {"G3", 300, grass, grass},
          {"F1", 150, fire, fire},   {"F2", 250, fire, fire},   {"F3", 310, fire, fire},
          {"W1", 180, water, water}, {"W2", 220, water, water}, {"W3", 290, water, water},
          {"F4", 110, fire, fire},   {"W4", 160, water, water}},
         {.types = TypeRule::fire_water_grass, .balanced = true},
         {3, 6, 9}},
        {"11 × 300 is exactly 10 × 330",
         {{"-", 0, normal, normal},
          {"A", 250, normal, normal}, {"B", 300, normal, normal}, {"C", 329, normal, normal},
          {"D", 330, normal, normal}, {"E", 400, normal, normal}, {"F", 500, normal, normal},
          {"G", 550, normal, normal}},
         {.balanced = true},
         {2, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(pool_of(data_of(c.table), c.rules), c.only);
    }
}

TEST(DrawRefusals, NameTheFirstRuleThatLeavesTooFew) {
    // Only these species keep their names; the others become placeholders.
    auto named_only = [](std::set<std::uint16_t> kept) {
        return [kept](SpeciesData& data) {
            for (std::size_t s = 0; s < data.names->size(); ++s) {
                if (!kept.contains(static_cast<std::uint16_t>(s))) (*data.names)[s] = "?";
            }
        };
    };
    struct Case {
        const char* what;
        std::function<void(SpeciesData&)> change;
        DrawRules rules;
        DrawRule rule;
        const char* message;
    };
    // The rules are checked in this order: species, legendaries, dual types, types, balance. The
    // refusal names the first rule that leaves fewer than three species, or no fitting triple.
    const Case cases[] = {
        {"grass and fire lines that loop back to their first forms",
         [](SpeciesData& data) {
             (*data.evolutions)[3] = {1};
             (*data.evolutions)[6] = {4};
         },
         {.species = SpeciesRule::three_forms}, DrawRule::species,
         "Nach der Regel „Grundformen mit zwei Entwicklungen“ bleiben nur zwei Arten "
         "übrig; für drei Starter ist das zu wenig."},
        {"no species at all", named_only({}), {}, DrawRule::species,
         "Nach der Regel „Alle Arten“ bleibt keine Art übrig; für drei Starter ist das zu "
         "wenig."},
        {"legendaries", named_only({1, 17, 23}), {.no_legendaries = true},
         DrawRule::no_legendaries,
         "Nach der Regel „Keine legendären Pokémon“ bleibt nur eine Art übrig; für drei Starter "
         "ist das zu wenig."},
        {"dual types, checked after legendaries", named_only({1, 15, 16, 17}),
         {.no_legendaries = true, .no_dual_types = true}, DrawRule::no_dual_types,
         "Nach der Regel „Keine Doppeltypen“ bleibt nur eine Art übrig; für drei Starter ist das "
         "zu wenig."},
        {"no water", named_only({1, 2, 3, 4, 5, 6}), {.types = TypeRule::fire_water_grass},
         DrawRule::types,
         "Unter den übrigen Arten gibt es keine drei, die die Regel „Feuer, Wasser, Pflanze“ "
         "erfüllen."},
        {"lines of three have a type each", {}, {.species = SpeciesRule::three_forms,
                                                 .types = TypeRule::same},
         DrawRule::types,
         "Unter den übrigen Arten gibt es keine drei, die die Regel „Ein Typ für alle drei“ "
         "erfüllen."},
        {"two psychic species, named as the ROM calls the type", {},
         {.types = TypeRule::same, .same_type = psychic}, DrawRule::types,
         "Unter den übrigen Arten gibt es keine drei, die die Regel „Ein Typ für alle drei: PSYCHC“ "
         "erfüllen."},
        {"types before balance", {},
         {.types = TypeRule::same, .same_type = psychic, .balanced = true}, DrawRule::types,
         "Unter den übrigen Arten gibt es keine drei, die die Regel „Ein Typ für alle drei: PSYCHC“ "
         "erfüllen."},
        {"a type number the ROM has no name for", {},
         {.types = TypeRule::same, .same_type = 200}, DrawRule::types,
         "Unter den übrigen Arten gibt es keine drei, die die Regel „Ein Typ für alle drei: 200“ "
         "erfüllen."},
        {"a chart without a circle", [](SpeciesData& data) { data.type_chart->clear(); },
         {.types = TypeRule::circle}, DrawRule::types,
         "Unter den übrigen Arten gibt es keine drei, die die Regel „Ein Typenkreis“ erfüllen."},
        {"grass totals too far apart", {},
         {.types = TypeRule::same, .same_type = grass, .balanced = true}, DrawRule::balanced,
         "Unter den übrigen Arten gibt es keine drei, die die Regel „Ausgeglichen: Basiswerte innerhalb von 10 %“ "
         "erfüllen."},
        {"11 × 300 is less than 10 × 331",
         [](SpeciesData& data) {
             *data.base_stats = {stats_of({"-", 0, normal, normal}),
                                 stats_of({"A", 300, normal, normal}),
                                 stats_of({"B", 315, normal, normal}),
                                 stats_of({"C", 331, normal, normal})};
         },
         {.balanced = true}, DrawRule::balanced,
         "Unter den übrigen Arten gibt es keine drei, die die Regel „Ausgeglichen: Basiswerte innerhalb von 10 %“ "
         "erfüllen."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SpeciesData data = fixture();
        if (c.change) c.change(data);
        // Seed 7 is fixed, but a refusal must not depend on the seed.
        const auto outcome = draw_starters(data, c.rules, 7, hoenn());
        ASSERT_TRUE(std::holds_alternative<DrawRefusal>(outcome));
        // false marks a refusal for too few species, as against a missing table.
        EXPECT_EQ(std::get<DrawRefusal>(outcome), (DrawRefusal{c.rule, false, c.message}));
    }
}

TEST(DrawRefusals, NameTheTableARuleNeeds) {
    struct Case {
        const char* what;
        std::function<void(SpeciesData&)> lose;
        DrawRules rules;
        DrawRule rule;
        const char* message;
    };
    const Case cases[] = {
        {"no table of species at all",
         [](SpeciesData& d) { d.base_stats.reset(), d.evolutions.reset(), d.names.reset(); }, {},
         DrawRule::species,
         "Die Regel „Alle Arten“ braucht die Tabelle der Basiswerte, der Entwicklungen oder der "
         "Namen; keine davon wurde in dieser ROM gefunden."},
        {"first forms", [](SpeciesData& d) { d.evolutions.reset(); },
         {.species = SpeciesRule::first_forms}, DrawRule::species,
         "Die Regel „Nur Grundformen“ braucht die Tabelle der Entwicklungen, die in dieser ROM "
         "nicht gefunden wurde."},
        {"legendaries without evolutions", [](SpeciesData& d) { d.evolutions.reset(); },
         {.no_legendaries = true}, DrawRule::no_legendaries,
         "Die Regel „Keine legendären Pokémon“ braucht die Tabelle der Entwicklungen, die in "
         "dieser ROM nicht gefunden wurde."},
        {"legendaries without base stats, before the types", [](SpeciesData& d) {
             d.base_stats.reset();
         },
         {.no_legendaries = true, .types = TypeRule::different}, DrawRule::no_legendaries,
         "Die Regel „Keine legendären Pokémon“ braucht die Tabelle der Basiswerte, die in dieser "
         "ROM nicht gefunden wurde."},
        {"dual types", [](SpeciesData& d) { d.base_stats.reset(); }, {.no_dual_types = true},
         DrawRule::no_dual_types,
         "Die Regel „Keine Doppeltypen“ braucht die Tabelle der Basiswerte, die in dieser ROM "
         "nicht gefunden wurde."},
        {"a circle", [](SpeciesData& d) { d.type_chart.reset(); }, {.types = TypeRule::circle},
         DrawRule::types,
         "Die Regel „Ein Typenkreis“ braucht die Typentabelle, die in dieser ROM nicht gefunden "
         "wurde."},
        {"balance", [](SpeciesData& d) { d.base_stats.reset(); }, {.balanced = true},
         DrawRule::balanced,
         "Die Regel „Ausgeglichen: Basiswerte innerhalb von 10 %“ braucht die Tabelle der Basiswerte, die in dieser "
         "ROM nicht gefunden wurde."},
        // A missing table is named even where an earlier rule would leave too few.
        {"before the species are counted", [](SpeciesData& d) {
             d.base_stats.reset();
             d.names->assign(d.names->size(), "?");
         },
         {.balanced = true}, DrawRule::balanced,
         "Die Regel „Ausgeglichen: Basiswerte innerhalb von 10 %“ braucht die Tabelle der Basiswerte, die in dieser "
         "ROM nicht gefunden wurde."},
    };
    // Each case must refuse with true, marking a missing table, and name the rule that needs it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SpeciesData data = fixture();
        c.lose(data);
        const auto outcome = draw_starters(data, c.rules, 7, hoenn());
        ASSERT_TRUE(std::holds_alternative<DrawRefusal>(outcome));
        EXPECT_EQ(std::get<DrawRefusal>(outcome), (DrawRefusal{c.rule, true, c.message}));
    }
}

TEST(DrawRefusals, RulesWhoseTablesAreFoundNeedNoOthers) {
    // Names alone give the species; Fire, Water and Grass turn as in the retail chart without
    // one.
    SpeciesData names_only = fixture();
    names_only.base_stats.reset();
    names_only.evolutions.reset();
    // With only names, the species rule still draws the full named pool.
    EXPECT_EQ(pool_of(names_only, {}), all_but({20, 21}));

    SpeciesData no_chart = fixture();
    no_chart.type_chart.reset();
    for (std::uint32_t seed = 0; seed < 20; ++seed) {
        const Starters s = drawn(no_chart, {.species = SpeciesRule::three_forms,
                                            .types = TypeRule::fire_water_grass},
                                 seed);
        // With no chart, the type of slot 1 must beat slot 0 as the fixture's chart says, which
        // checks the built-in fire, water, grass order.
        EXPECT_TRUE(strong(fixture(), type_of(no_chart, s[1]), type_of(no_chart, s[0])));
    }
}

// The rival, who takes slot rival_slot(s) against the player's slot s, has the stronger type.
TEST(DrawRival, TakesTheStrongerTypeInEverySlot) {
    SpeciesData reversed = fixture();
    // In this chart fire beats water, water beats grass and grass beats fire: the opposite turn,
    // with one weak entry.
    reversed.type_chart = std::vector<TypeEffect>{
        {fire, water, 20}, {water, grass, 20}, {grass, fire, 20}, {fire, grass, 5}};
    struct Case {
        const char* what;
        const SpeciesData data;
        const Game& game;
        DrawRules rules;
        std::set<Starters> orders;
    };
    const DrawRules fwg{.species = SpeciesRule::three_forms, .types = TypeRule::fire_water_grass,
                        .no_dual_types = true};
    const DrawRules circle{.species = SpeciesRule::three_forms, .types = TypeRule::circle,
                           .no_dual_types = true};
    const Case cases[] = {
        // Treecko, Torchic, Mudkip: the next slot's type beats the slot's.
        {"Hoenn", fixture(), hoenn(), fwg, {{1, 4, 7}, {4, 7, 1}, {7, 1, 4}}},
        {"Hoenn, a circle", fixture(), hoenn(), circle, {{1, 4, 7}, {4, 7, 1}, {7, 1, 4}}},
        // Bulbasaur, Squirtle, Charmander: the slot before beats it.
        {"Kanto", fixture(), kanto(), fwg, {{1, 7, 4}, {7, 4, 1}, {4, 1, 7}}},
        {"Kanto, a circle", fixture(), kanto(), circle, {{1, 7, 4}, {7, 4, 1}, {4, 1, 7}}},
        {"a chart that turns fire, water and grass the other way", reversed, hoenn(), fwg,
         {{1, 7, 4}, {7, 4, 1}, {4, 1, 7}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::set<Starters> seen;
        // Sixty seeds are expected to reach all three rotations, and never any other order.
        for (std::uint32_t seed = 0; seed < 60; ++seed) {
            seen.insert(drawn(c.data, c.rules, seed, c.game));
        }
        EXPECT_EQ(seen, c.orders);
    }
}

TEST(DrawRival, EveryCircleOfTheChartTurnsTheRivalsWay) {
    const SpeciesData data = fixture();
    for (const Game* game : {&hoenn(), &kanto()}) {
        SCOPED_TRACE(game->rival_step);
        std::set<std::set<std::uint16_t>> circles;
        for (std::uint32_t seed = 0; seed < 200; ++seed) {
            const Starters s = drawn(data, {.species = SpeciesRule::evolving,
                                            .types = TypeRule::circle},
                                     seed, *game);
            for (unsigned slot = 0; slot < 3; ++slot) {
                // For every slot, the species in the rival's slot must be strong against the
                // player's species in that slot.
                EXPECT_TRUE(strong(data, type_of(data, s[rival_slot(*game, slot)]),
                                   type_of(data, s[slot])))
                    << s[0] << ' ' << s[1] << ' ' << s[2];
            }
            circles.insert({s.begin(), s.end()});
        }
        // Water, fire, grass; normal, ground, electric; electric, water, ground.
        const std::set<std::set<std::uint16_t>> all_circles{{1, 4, 7}, {10, 12, 18}, {7, 10, 12}};
        EXPECT_EQ(circles, all_circles);
    }
}

// The same seed gives the same species on every platform: these figures hold for every build. A
// separate program written from the procedure in doc/how-it-works.md drew the same.
TEST(DrawSeeds, GiveTheseStartersEverywhere) {
    struct Case {
        DrawRules rules;
        std::uint32_t seed;
        const Game& game;
        Starters starters;
    };
    // These are fixed outcomes, so any change to the generator, the pools or the order of choices
    // shows up here.
    const Case cases[] = {
        {{}, 0, hoenn(), {26, 1, 3}},
        {{}, 0xFFFFFFFF, hoenn(), {27, 16, 28}},
        {{.balanced = true}, 1, hoenn(), {6, 24, 18}},
        {{.no_legendaries = true, .no_dual_types = true}, 2024, hoenn(), {9, 10, 4}},
        {{.species = SpeciesRule::first_forms}, 99, hoenn(), {10, 22, 17}},
        {{.types = TypeRule::fire_water_grass}, 2, hoenn(), {6, 25, 1}},
        {{.types = TypeRule::fire_water_grass, .balanced = true}, 3, kanto(), {7, 4, 1}},
        {{.species = SpeciesRule::evolving, .types = TypeRule::circle}, 4, hoenn(), {10, 12, 7}},
        {{.types = TypeRule::circle}, 5, kanto(), {16, 8, 5}},
        {{.types = TypeRule::different}, 6, hoenn(), {10, 23, 27}},
        {{.types = TypeRule::different, .balanced = true}, 7, hoenn(), {14, 7, 1}},
        {{.types = TypeRule::same}, 8, hoenn(), {8, 9, 7}},
        {{.types = TypeRule::same, .same_type = normal}, 9, hoenn(), {14, 19, 18}},
        {{.types = TypeRule::same, .balanced = true}, 10, hoenn(), {29, 28, 27}},
    };
    const SpeciesData data = fixture();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seed);
        EXPECT_EQ(drawn(data, c.rules, c.seed, c.game), c.starters);
    }
}

// The page's named.gba, read as the page reads it: web/tests/module_test.mjs expects the same
// species for the same rules and seeds in the browser, so that both builds are held to one draw.
TEST(DrawSeeds, ThePagesRomDrawsWhatThePageExpects) {
    testing::TempDir folder;
    const std::filesystem::path rom = folder / "named.gba";
    // Builds the same ROM the page uses, then reads it through the normal identify and
    // species-data path.
    testing::make_named_ruby(rom);
    Result<File> file = File::open(rom, OpenMode::read_only);
    ASSERT_TRUE(file.ok());
    const Result<Identity> identity = identify(*file);
    ASSERT_TRUE(identity.ok());
    const Result<SpeciesData> data = read_species_data(*file, *identity);
    ASSERT_TRUE(data.ok());

    // The page's own rules as it starts: first forms of lines of three, no legendaries.
    constexpr DrawRules page{.species = SpeciesRule::three_forms, .no_legendaries = true};
    using Drawn = std::variant<Starters, std::string>;  // the species, or the refusal's message
    struct Case {
        DrawRules rules;
        std::uint32_t seed;
        Drawn drawn;
    };
    const Case cases[] = {
        {page, 0, Starters{280, 277, 283}},
        {page, 1, Starters{283, 280, 277}},
        {{.species = SpeciesRule::three_forms, .types = TypeRule::fire_water_grass},
         2,
         Starters{280, 283, 277}},
        {{}, 0xFFFFFFFF, Starters{352, 276, 68}},
        {{.types = TypeRule::same, .same_type = grass}, 42, Starters{228, 336, 120}},
        {{.species = SpeciesRule::evolving,
          .types = TypeRule::different,
          .no_dual_types = true,
          .balanced = true},
         7,
         Starters{4, 283, 277}},
        {{.no_legendaries = true, .types = TypeRule::circle, .balanced = true},
         123,
         Starters{226, 407, 336}},
        {{.species = SpeciesRule::first_forms, .types = TypeRule::same, .no_dual_types = true},
         2024,
         Starters{283, 209, 7}},
        {{.species = SpeciesRule::three_forms, .types = TypeRule::same},
         0,
         std::string(
             "Unter den übrigen Arten gibt es keine drei, die die Regel „Ein Typ für alle drei“ "
             "erfüllen.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seed);
        const auto outcome =
            draw_starters(*data, c.rules, c.seed, *game_of(identity->header.game_code));
        if (const auto* refusal = std::get_if<DrawRefusal>(&outcome)) {
            EXPECT_EQ(Drawn(refusal->message), c.drawn);
        } else {
            EXPECT_EQ(Drawn(std::get<Starters>(outcome)), c.drawn);
        }
    }
}

TEST(DrawSeeds, ARandomSeedVaries) {
    std::set<std::uint32_t> seeds;
    // Passes unless all eight seeds are equal.
    for (int k = 0; k < 8; ++k) seeds.insert(random_seed());
    EXPECT_GT(seeds.size(), 1u);
}

}  // namespace
}  // namespace kestrivo::rom
