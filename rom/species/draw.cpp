#include "rom/species/draw.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <random>
#include <span>
#include <vector>

#include "rom/species/split_mix.h"

namespace kestrivo::rom {

namespace {

// The retail games' placeholders between Celebi and Treecko.
constexpr std::uint16_t first_placeholder = 252;
constexpr std::uint16_t last_placeholder = 276;
constexpr unsigned legendary_total = 570;
constexpr std::uint8_t super_effective = 20;
constexpr std::size_t type_count = 256;
// Evolutions are counted up to three steps: more is no line the rules name, and a hack's table
// that loops stops there.
constexpr unsigned counted_steps = 3;

struct Candidate {
    std::uint16_t species;
    unsigned total;  // base stat total, 0 where the base stats are not known
    std::uint8_t type;
};

// A slot's candidates, by species value, with how many have each base stat total or less.
class Pool {
  public:
    explicit Pool(std::vector<Candidate> members) : members_(std::move(members)) {
        unsigned top = 0;
        for (const Candidate& c : members_) top = std::max(top, c.total);
        at_most_.assign(top + 1, 0);
        for (const Candidate& c : members_) ++at_most_[c.total];
        for (std::size_t t = 1; t < at_most_.size(); ++t) at_most_[t] += at_most_[t - 1];
    }

    const std::vector<Candidate>& members() const { return members_; }

    // How many members have a total from low to high.
    std::size_t count(unsigned low, unsigned high) const {
        if (at_most_.empty() || low >= at_most_.size() || low > high) return 0;
        const std::size_t up_to = at_most_[std::min<std::size_t>(high, at_most_.size() - 1)];
        return up_to - (low == 0 ? 0 : at_most_[low - 1]);
    }

  private:
    std::vector<Candidate> members_;
    std::vector<std::size_t> at_most_;
};

// Where each slot draws from: one pool for all three, or three with no species in two.
struct Slots {
    std::array<const Pool*, 3> pools{};
    bool shared = false;
};

// Whether the slots after the filled ones, which hold species of these totals, can still be
// filled: a species each, none twice, and with balance all in one window of totals from m to
// 11m/10. A window need start only at a species' total, or, with slots filled, from 10/11 of
// their highest total to their lowest: each try is a few counts, never a search through pairs.
bool completes(const Slots& slots, std::span<const unsigned> filled, bool balanced) {
    auto fits = [&](unsigned low, unsigned high) {
        // The filled slots' species lie in the window, and in a shared pool.
        if (slots.shared) return slots.pools[0]->count(low, high) >= 3;
        for (std::size_t k = filled.size(); k < 3; ++k) {
            if (slots.pools[k]->count(low, high) == 0) return false;
        }
        return true;
    };
    if (!balanced) return fits(0, UINT_MAX);
    auto window_fits = [&](unsigned m) { return fits(m, m * 11 / 10); };
    if (filled.empty()) {
        for (std::size_t k = 0; k < (slots.shared ? 1 : 3); ++k) {
            for (const Candidate& c : slots.pools[k]->members()) {
                if (window_fits(c.total)) return true;
            }
        }
        return false;
    }
    const auto [lowest, highest] = std::minmax_element(filled.begin(), filled.end());
    // The window from m holds the filled totals where 10 × highest <= 11m and m <= lowest.
    for (unsigned m = (10 * *highest + 10) / 11; m <= *lowest; ++m) {
        if (window_fits(m)) return true;
    }
    return false;
}

// A type circle: circle[i] is super effective against circle[i + 1], the last against the first.
using TypeCircle = std::array<std::uint8_t, 3>;

class TypeChart {
  public:
    explicit TypeChart(const std::vector<TypeEffect>& chart) : strong_(type_count * type_count) {
        for (const TypeEffect& e : chart) {
            if (e.factor == super_effective) strong_[e.attacker * type_count + e.defender] = true;
        }
    }
    bool strong(std::uint8_t attacker, std::uint8_t defender) const {
        return strong_[attacker * type_count + defender];
    }
    bool circle(const TypeCircle& c) const {
        return strong(c[0], c[1]) && strong(c[1], c[2]) && strong(c[2], c[0]);
    }

  private:
    std::vector<bool> strong_;
};

// Water beats Fire beats Grass beats Water in the retail chart.
constexpr TypeCircle retail_circle{type_water, type_fire, type_grass};

// Fire, Water and Grass as the ROM's chart turns them, where it makes them a circle; otherwise,
// and where the chart is not known, as the retail games do.
TypeCircle fire_water_grass_circle(const std::optional<TypeChart>& chart) {
    constexpr TypeCircle reversed{type_fire, type_water, type_grass};
    if (chart && !chart->circle(retail_circle) && chart->circle(reversed)) return reversed;
    return retail_circle;
}

// The circle's types by slot, the one at `first` in slot 0: the slot the rival answers a slot with
// holds the type that beats it, the one before it in the circle.
std::array<std::uint8_t, 3> circle_in_slots(const TypeCircle& circle, unsigned first,
                                            const Game& game) {
    assert(rival_slot(game, 0) != 0);
    std::array<std::uint8_t, 3> types{};
    for (unsigned n = 0, slot = 0, i = first; n < 3; ++n) {
        types[slot] = circle[i];
        slot = rival_slot(game, slot);
        i = (i + 2) % 3;
    }
    return types;
}

// Whether an entry stands for no species: the ROM names it with question marks only or with an
// empty name or, where its names are not known, it is one of the retail placeholders.
bool is_placeholder(const SpeciesData& data, std::uint16_t species) {
    if (!data.names) return species >= first_placeholder && species <= last_placeholder;
    const std::optional<std::string>& name = (*data.names)[species];
    return name && name->find_first_not_of('?') == std::string::npos;
}

// The species values that every table found has an entry for; none where no table of species
// was found.
std::optional<std::size_t> species_count(const SpeciesData& data) {
    std::optional<std::size_t> count;
    auto bound = [&](std::size_t size) { count = std::min(count.value_or(size), size); };
    if (data.base_stats) bound(data.base_stats->size());
    if (data.evolutions) bound(data.evolutions->size());
    if (data.names) bound(data.names->size());
    if (count) count = std::min<std::size_t>(*count, std::size_t{UINT16_MAX} + 1);
    return count;
}

// What the evolution table says of each species; a target that is no species of the ROM is no
// evolution.
struct Lines {
    std::vector<bool> evolved_into;
    std::vector<unsigned> steps;  // the longest run of evolutions from it, up to counted_steps
};

Lines lines_of(const std::vector<std::vector<std::uint16_t>>& evolutions, std::size_t count) {
    auto is_species = [&](std::uint16_t target) { return target != 0 && target < count; };
    Lines lines{std::vector<bool>(count), std::vector<unsigned>(count)};
    for (std::size_t s = 0; s < count; ++s) {
        for (std::uint16_t target : evolutions[s]) {
            if (is_species(target)) lines.evolved_into[target] = true;
        }
    }
    auto steps = [&](auto& self, std::uint16_t species, unsigned left) -> unsigned {
        unsigned most = 0;
        if (left == 0) return 0;
        for (std::uint16_t target : evolutions[species]) {
            if (is_species(target)) most = std::max(most, 1 + self(self, target, left - 1));
        }
        return most;
    };
    for (std::size_t s = 0; s < count; ++s) {
        lines.steps[s] = steps(steps, static_cast<std::uint16_t>(s), counted_steps);
    }
    return lines;
}

bool is_legendary(const BaseStats& stats, const Lines& lines, std::uint16_t species) {
    return stats.egg_group1 == egg_group_undiscovered &&
           stats.egg_group2 == egg_group_undiscovered && !lines.evolved_into[species] &&
           lines.steps[species] == 0 && stats.total() >= legendary_total;
}

bool in_species_rule(SpeciesRule rule, const Lines& lines, std::uint16_t species) {
    switch (rule) {
        case SpeciesRule::all:
            return true;
        case SpeciesRule::first_forms:
            return !lines.evolved_into[species];
        case SpeciesRule::evolving:
            return !lines.evolved_into[species] &&
                   (lines.steps[species] == 1 || lines.steps[species] == 2);
        case SpeciesRule::three_forms:
            return !lines.evolved_into[species] && lines.steps[species] == 2;
    }
    return false;
}

std::string type_name(const SpeciesData& data, std::uint8_t type) {
    if (data.type_names && type < data.type_names->size() && !(*data.type_names)[type].empty()) {
        return (*data.type_names)[type];
    }
    return std::to_string(type);
}

std::string rule_name(const SpeciesData& data, const DrawRules& rules, DrawRule rule) {
    switch (rule) {
        case DrawRule::species:
            switch (rules.species) {
                case SpeciesRule::all:
                    return "alle Arten";
                case SpeciesRule::first_forms:
                    return "nur Grundformen";
                case SpeciesRule::evolving:
                    return "nur Grundformen, die sich ein- oder zweimal entwickeln";
                case SpeciesRule::three_forms:
                    return "nur Grundformen, die sich zweimal entwickeln";
            }
            break;
        case DrawRule::no_legendaries:
            return "keine legendären Pokémon";
        case DrawRule::no_dual_types:
            return "keine Doppeltypen";
        case DrawRule::types:
            switch (rules.types) {
                case TypeRule::any:
                    return "beliebige Typen";
                case TypeRule::fire_water_grass:
                    return "Feuer, Wasser und Pflanze";
                case TypeRule::circle:
                    return "Typen im Kreis";
                case TypeRule::different:
                    return "drei verschiedene Typen";
                case TypeRule::same:
                    if (rules.same_type) {
                        return "alle drei vom Typ " + type_name(data, *rules.same_type);
                    }
                    return "ein Typ für alle drei";
            }
            break;
        case DrawRule::balanced:
            return "ausgeglichene Basiswerte";
    }
    return {};
}

DrawRefusal missing(const SpeciesData& data, const DrawRules& rules, DrawRule rule,
                    std::string_view table) {
    return {rule, true,
            "Die Regel „" + rule_name(data, rules, rule) + "“ braucht " + std::string(table) +
                ", die in dieser ROM nicht gefunden wurde."};
}

// The first rule, in the order of DrawRule, that needs a table the ROM lacks.
std::optional<DrawRefusal> missing_table(const SpeciesData& data, const DrawRules& rules) {
    constexpr std::string_view base_stats = "die Tabelle der Basiswerte";
    constexpr std::string_view evolutions = "die Tabelle der Entwicklungen";
    if (!species_count(data)) {
        return DrawRefusal{DrawRule::species, true,
                           "Die Regel „" + rule_name(data, rules, DrawRule::species) +
                               "“ braucht die Tabelle der Basiswerte, der Entwicklungen oder der "
                               "Namen; keine davon wurde in dieser ROM gefunden."};
    }
    if (rules.species != SpeciesRule::all && !data.evolutions) {
        return missing(data, rules, DrawRule::species, evolutions);
    }
    if (rules.no_legendaries && !data.base_stats) {
        return missing(data, rules, DrawRule::no_legendaries, base_stats);
    }
    if (rules.no_legendaries && !data.evolutions) {
        return missing(data, rules, DrawRule::no_legendaries, evolutions);
    }
    if (rules.no_dual_types && !data.base_stats) {
        return missing(data, rules, DrawRule::no_dual_types, base_stats);
    }
    if (rules.types != TypeRule::any && !data.base_stats) {
        return missing(data, rules, DrawRule::types, base_stats);
    }
    if (rules.types == TypeRule::circle && !data.type_chart) {
        return missing(data, rules, DrawRule::types, "die Typentabelle");
    }
    if (rules.balanced && !data.base_stats) {
        return missing(data, rules, DrawRule::balanced, base_stats);
    }
    return std::nullopt;
}

DrawRefusal too_few_species(const SpeciesData& data, const DrawRules& rules, DrawRule rule,
                            std::size_t left) {
    constexpr std::array<std::string_view, 3> remain{"bleibt keine Art", "bleibt nur eine Art",
                                                     "bleiben nur zwei Arten"};
    return {rule, false,
            "Nach der Regel „" + rule_name(data, rules, rule) + "“ " + std::string(remain[left]) +
                " übrig; für drei Starter ist das zu wenig."};
}

DrawRefusal no_three(const SpeciesData& data, const DrawRules& rules, DrawRule rule) {
    return {rule, false,
            "Unter den übrigen Arten gibt es keine drei, die die Regel „" +
                rule_name(data, rules, rule) + "“ erfüllen."};
}

// One way the types can fill the slots, before the species are chosen.
struct TypeOption {
    std::array<std::uint8_t, 3> types{};  // a circle, a set in ascending order, or one type
};

}  // namespace

std::variant<Starters, DrawRefusal> draw_starters(const SpeciesData& data, const DrawRules& rules,
                                                  std::uint32_t seed, const Game& game) {
    if (std::optional<DrawRefusal> refusal = missing_table(data, rules)) return *refusal;
    const std::size_t count = *species_count(data);
    const std::optional<Lines> lines =
        data.evolutions ? std::optional(lines_of(*data.evolutions, count)) : std::nullopt;

    // The rules on single species, each in turn.
    std::vector<Candidate> candidates;
    for (std::size_t s = 1; s < count; ++s) {
        const auto species = static_cast<std::uint16_t>(s);
        if (is_placeholder(data, species)) continue;
        if (lines && !in_species_rule(rules.species, *lines, species)) continue;
        Candidate c{species, 0, 0};
        if (data.base_stats) {
            c.total = (*data.base_stats)[s].total();
            c.type = (*data.base_stats)[s].type1;
        }
        candidates.push_back(c);
    }
    if (candidates.size() < 3) {
        return too_few_species(data, rules, DrawRule::species, candidates.size());
    }
    auto keep = [&](auto&& kept) {
        candidates.erase(std::remove_if(candidates.begin(), candidates.end(),
                                        [&](const Candidate& c) { return !kept(c); }),
                         candidates.end());
    };
    if (rules.no_legendaries) {
        keep([&](const Candidate& c) {
            return !is_legendary((*data.base_stats)[c.species], *lines, c.species);
        });
        if (candidates.size() < 3) {
            return too_few_species(data, rules, DrawRule::no_legendaries, candidates.size());
        }
    }
    if (rules.no_dual_types) {
        keep([&](const Candidate& c) {
            const BaseStats& stats = (*data.base_stats)[c.species];
            return stats.type1 == stats.type2;
        });
        if (candidates.size() < 3) {
            return too_few_species(data, rules, DrawRule::no_dual_types, candidates.size());
        }
    }

    // The pools: all candidates, or those of each type.
    const Pool all(candidates);
    std::vector<Pool> by_type;
    std::array<const Pool*, type_count> pool_of{};
    std::vector<std::uint8_t> types;  // ascending, each with a candidate
    if (rules.types != TypeRule::any) {
        std::array<std::vector<Candidate>, type_count> members;
        for (const Candidate& c : candidates) members[c.type].push_back(c);
        by_type.reserve(type_count);  // pool_of points into it
        for (std::size_t t = 0; t < type_count; ++t) {
            if (members[t].empty()) continue;
            by_type.emplace_back(std::move(members[t]));
            pool_of[t] = &by_type.back();
            types.push_back(static_cast<std::uint8_t>(t));
        }
    }
    const Pool none({});
    auto pool = [&](std::uint8_t type) { return pool_of[type] ? pool_of[type] : &none; };
    auto slots_of = [&](const TypeOption& option) {
        if (rules.types == TypeRule::same) {
            const Pool* p = pool(option.types[0]);
            return Slots{{p, p, p}, true};
        }
        return Slots{{pool(option.types[0]), pool(option.types[1]), pool(option.types[2])}, false};
    };

    // The type options, in a fixed order, that some three species fill.
    auto options_with = [&](bool balanced) {
        std::vector<TypeOption> options;
        auto offer = [&](const TypeOption& option) {
            if (completes(slots_of(option), {}, balanced)) options.push_back(option);
        };
        switch (rules.types) {
            case TypeRule::any:
                if (completes(Slots{{&all, &all, &all}, true}, {}, balanced)) options.push_back({});
                break;
            case TypeRule::fire_water_grass: {
                std::optional<TypeChart> chart;
                if (data.type_chart) chart.emplace(*data.type_chart);
                offer({fire_water_grass_circle(chart)});
                break;
            }
            case TypeRule::circle: {
                // Each circle once, from its lowest type.
                const TypeChart chart(*data.type_chart);
                for (std::uint8_t a : types) {
                    for (std::uint8_t b : types) {
                        if (b <= a || !chart.strong(a, b)) continue;
                        for (std::uint8_t c : types) {
                            if (c > a && c != b && chart.circle({a, b, c})) offer({{a, b, c}});
                        }
                    }
                }
                break;
            }
            case TypeRule::different:
                for (std::size_t i = 0; i < types.size(); ++i) {
                    for (std::size_t j = i + 1; j < types.size(); ++j) {
                        for (std::size_t k = j + 1; k < types.size(); ++k) {
                            offer({{types[i], types[j], types[k]}});
                        }
                    }
                }
                break;
            case TypeRule::same:
                if (rules.same_type) {
                    offer({{*rules.same_type}});
                } else {
                    for (std::uint8_t t : types) offer({{t}});
                }
                break;
        }
        return options;
    };
    const std::vector<TypeOption> options = options_with(rules.balanced);
    if (options.empty()) {
        if (rules.balanced && !options_with(false).empty()) {
            return no_three(data, rules, DrawRule::balanced);
        }
        return no_three(data, rules, DrawRule::types);
    }

    // The choices, each a number of the generator: the type option where there are several, the
    // types' slots, then the species slot by slot.
    SplitMix64 random(seed);
    const bool several = rules.types == TypeRule::circle || rules.types == TypeRule::different ||
                         (rules.types == TypeRule::same && !rules.same_type);
    auto draw_below = [&](std::size_t n) { return static_cast<std::size_t>(random.below(n)); };
    TypeOption chosen = several ? options[draw_below(options.size())] : options.front();
    if (rules.types == TypeRule::fire_water_grass || rules.types == TypeRule::circle) {
        chosen.types = circle_in_slots(chosen.types, static_cast<unsigned>(draw_below(3)), game);
    } else if (rules.types == TypeRule::different) {
        // Slot 0 takes one of the three, slot 1 one of the other two in ascending order.
        std::vector<std::uint8_t> left(chosen.types.begin(), chosen.types.end());
        for (std::size_t k = 0; k < 3; ++k) {
            const std::size_t pick = draw_below(left.size());
            chosen.types[k] = left[pick];
            left.erase(left.begin() + static_cast<std::ptrdiff_t>(pick));
        }
    }
    const Slots slots =
        rules.types == TypeRule::any ? Slots{{&all, &all, &all}, true} : slots_of(chosen);

    Starters starters{};
    std::vector<unsigned> totals;
    std::vector<const Candidate*> fitting;
    for (std::size_t k = 0; k < 3; ++k) {
        fitting.clear();
        for (const Candidate& c : slots.pools[k]->members()) {
            if (std::find(starters.begin(), starters.begin() + static_cast<std::ptrdiff_t>(k),
                          c.species) != starters.begin() + static_cast<std::ptrdiff_t>(k)) {
                continue;
            }
            totals.push_back(c.total);
            if (completes(slots, totals, rules.balanced)) fitting.push_back(&c);
            totals.pop_back();
        }
        assert(!fitting.empty());
        const Candidate& pick = *fitting[draw_below(fitting.size())];
        starters[k] = pick.species;
        totals.push_back(pick.total);
    }
    return starters;
}

std::uint32_t random_seed() {
    std::random_device device;
    return static_cast<std::uint32_t>(device());
}

}  // namespace kestrivo::rom
