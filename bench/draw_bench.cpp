// What drawing three random starters costs on a table of the retail games' size.
#include <benchmark/benchmark.h>

#include <array>
#include <iterator>
#include <variant>

#include "rom/species/draw.h"

namespace {

using namespace kestrivo::rom;

// Index 0 is a species slot too, so the loop below covers 0 to 411 and the table matches the
// retail count.
constexpr std::size_t species_count = 412;

// 412 species as the retail games have them: lines of one, two and three forms of every type,
// some with a second type, legendary-shaped single species, and the placeholders 252 to 276.
SpeciesData synthetic_species() {
    SpeciesData data;
    data.base_stats.emplace(species_count);
    data.evolutions.emplace(species_count);
    data.names.emplace();
    for (std::size_t s = 0; s < species_count; ++s) {
        // Slot 0 and the 25 slots from 252 to 276 are the ones named "?".
        data.names->emplace_back(s == 0 || (s >= 252 && s <= 276) ? "?" : "SPECIES");
    }
    auto set = [&](std::size_t s, std::uint8_t type, unsigned total, bool dual, bool legendary) {
        BaseStats& stats = (*data.base_stats)[s];
        for (std::size_t k = 0; k < stats.stats.size(); ++k) {
            // Every stat gets the same share of the total, so a total of 600 gives 100 each.
            stats.stats[k] = static_cast<std::uint8_t>(total / 6);
        }
        stats.type1 = type;
        stats.type2 = dual ? static_cast<std::uint8_t>((type + 3) % 18) : type;
        stats.egg_group1 = legendary ? egg_group_undiscovered : 1;
        stats.egg_group2 = legendary ? egg_group_undiscovered : 2;
    };
    for (std::size_t s = 1; s < species_count;) {
        // Placeholders alone get type 9, as legendary singles of 600.
        if (s >= 252 && s <= 276) {
            set(s, 9, 600, false, true);
            ++s;
            continue;
        }
        // The line's length comes from (s * 13) % 5: s = 1 gives index 3, one form; s = 2 gives
        // index 1, three forms.
        std::size_t forms = std::array<std::size_t, 5>{3, 3, 2, 1, 1}[(s * 13) % 5];
        // A line is shortened so it neither runs past the last slot nor crosses into the
        // placeholders: at s = 250, three forms become two, 250 and 251.
        while (forms > 1 && (s + forms - 1 >= species_count || (s < 252 && s + forms > 252))) {
            --forms;
        }
        auto type = static_cast<std::uint8_t>((s * 5) % 18);
        // Type 9 is kept for the placeholders.
        if (type == 9) type = 10;
        const bool legendary = forms == 1 && s % 17 == 0;
        // The first form's total lies from 250 to 369 and each later form adds 115: s = 2 gives
        // 324, 439, 554.
        const unsigned first_total = legendary ? 600 : 250 + static_cast<unsigned>((s * 37) % 120);
        for (std::size_t k = 0; k < forms; ++k) {
            set(s + k, type, first_total + static_cast<unsigned>(k) * 115, s % 4 == 0, legendary);
            // Each form but the last evolves into the next slot.
            if (k + 1 < forms) {
                (*data.evolutions)[s + k] = {static_cast<std::uint16_t>(s + k + 1)};
            }
        }
        s += forms;
    }
    data.type_chart.emplace();
    for (std::uint8_t a = 0; a < 18; ++a) {
        for (std::uint8_t b = 0; b < 18; ++b) {
            if (a != b && (a * 7 + b * 3) % 5 == 0) data.type_chart->push_back({a, b, 20});
        }
    }
    // These three are added after the formula's pairs, so one may repeat an entry already there.
    data.type_chart->push_back({type_fire, type_grass, 20});
    data.type_chart->push_back({type_water, type_fire, 20});
    data.type_chart->push_back({type_grass, type_water, 20});
    return data;
}

const DrawRules rule_sets[] = {
    {},
    {.balanced = true},
    {.species = SpeciesRule::three_forms,
     .no_legendaries = true,
     .types = TypeRule::fire_water_grass,
     .balanced = true},
    {.types = TypeRule::circle, .balanced = true},
    {.types = TypeRule::different, .balanced = true},
    {.types = TypeRule::same, .balanced = true},
};

// Arg: the rule set; each run draws with the next seed.
void BM_DrawStarters(benchmark::State& state) {
    const SpeciesData data = synthetic_species();
    const DrawRules& rules = rule_sets[state.range(0)];
    const Game& game = *game_of("AXVE");
    // The seed goes up each iteration, so draws differ but the sequence repeats from run to run.
    std::uint32_t seed = 0;
    for (auto _ : state) {
        auto drawn = draw_starters(data, rules, seed++, game);
        if (!std::holds_alternative<Starters>(drawn)) {
            state.SkipWithError(std::get<DrawRefusal>(drawn).message.c_str());
            break;
        }
        benchmark::DoNotOptimize(drawn);
    }
}
// One benchmark per rule set, its argument the index into rule_sets.
BENCHMARK(BM_DrawStarters)
    ->DenseRange(0, static_cast<int>(std::size(rule_sets)) - 1)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
