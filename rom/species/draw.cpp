/*
 * Draws three starter species under the user's rules, or gives a German refusal naming the first
 * rule that cannot be met. draw_starters first checks that every rule has the tables it needs,
 * then narrows the species one rule at a time and refuses as soon as fewer than three remain. The
 * survivors go into one pool, or one pool per first type, and each type arrangement that completes
 * can fill is listed in a fixed order. A SplitMix64 generator seeded by the caller then picks an
 * option, the order of its types in the slots, and a species per slot, in that order. Any change
 * to the number or order of these draws changes what every seed yields.
 */
#include "rom/species/draw.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <random>
#include <span>
#include <vector>

#include "rom/species/slot_pools.h"
#include "rom/species/slot_rule.h"
#include "rom/species/species_lines.h"
#include "rom/species/split_mix.h"
#include "rom/species/type_chart.h"

namespace kestrivo::rom {

namespace {

// The circle's types by slot, the one at `first` in slot 0: the slot the rival answers a slot with
// holds the type that beats it, the one before it in the circle.
std::array<std::uint8_t, 3> circle_in_slots(const TypeCircle& circle, unsigned first,
                                            const Game& game) {
    // The rival's slots are a turn of the three. A turn that kept slot 0 would leave the loop
    // writing slot 0 three times and leave the other two slots empty.
    assert(rival_slot(game, 0) != 0);
    std::array<std::uint8_t, 3> types{};
    // Following the rival's answers from slot 0 visits each slot once, and stepping i back gives
    // each rival slot the type before. Example: circle {a, b, c}, where a beats b and b beats c,
    // with first 1: slot 0 gets b, rival_slot(0) gets a, and the third slot gets c, whose rival
    // slot 0 holds b, which beats c.
    for (unsigned n = 0, slot = 0, i = first; n < 3; ++n) {
        types[slot] = circle[i];
        slot = rival_slot(game, slot);
        i = (i + 2) % 3;
    }
    return types;
}

bool in_species_rule(SpeciesRule rule, const Lines& lines, std::uint16_t species) {
    switch (rule) {
        case SpeciesRule::all:
            return true;
        case SpeciesRule::first_forms:
            // A species that some line reaches by evolving fails every rule but all.
            return !lines.evolved_into[species];
        case SpeciesRule::evolving:
            return !lines.evolved_into[species] &&
                   (lines.steps[species] == 1 || lines.steps[species] == 2);
        case SpeciesRule::three_forms:
            return !lines.evolved_into[species] && lines.steps[species] == 2;
    }
    // Reached only for a value outside the enumerators; such a rule admits nothing.
    return false;
}

std::string type_name(const SpeciesData& data, std::uint8_t type) {
    // Falls back to the type's number where the ROM's names are unknown, too few, or empty for
    // this type, so a message always names something.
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
                    return "Alle Arten";
                case SpeciesRule::first_forms:
                    return "Nur Grundformen";
                case SpeciesRule::evolving:
                    return "Grundformen, die sich entwickeln";
                case SpeciesRule::three_forms:
                    return "Grundformen mit zwei Entwicklungen";
            }
            break;
        case DrawRule::no_legendaries:
            return "Keine legendären Pokémon";
        case DrawRule::no_dual_types:
            return "Keine Doppeltypen";
        case DrawRule::types:
            switch (rules.types) {
                case TypeRule::any:
                    return "Beliebige Typen";
                case TypeRule::fire_water_grass:
                    return "Feuer, Wasser, Pflanze";
                case TypeRule::circle:
                    return "Ein Typenkreis";
                case TypeRule::different:
                    return "Drei verschiedene Typen";
                case TypeRule::same:
                    if (rules.same_type) {
                        return "Ein Typ für alle drei: " + type_name(data, *rules.same_type);
                    }
                    return "Ein Typ für alle drei";
            }
            break;
        case DrawRule::balanced:
            return "Ausgeglichen: Basiswerte innerhalb von 10 %";
    }
    // A value outside the enumerators gives an empty name.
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
    // With no species count there is nothing to draw from at all. This is refused before any
    // rule's own table and blamed on the species rule, which every draw applies.
    if (!species_count(data)) {
        return DrawRefusal{DrawRule::species, true,
                           "Die Regel „" + rule_name(data, rules, DrawRule::species) +
                               "“ braucht die Tabelle der Basiswerte, der Entwicklungen oder der "
                               "Namen; keine davon wurde in dieser ROM gefunden."};
    }
    // The checks follow DrawRule's order, so when several tables are missing the refusal names the
    // earliest rule. no_legendaries needs both tables and reports base stats first.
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
    // Indexed by how many species are left, so callers pass only 0, 1 or 2; each call below sits
    // behind a size-under-three check.
    constexpr std::array<std::string_view, 3> remain{"bleibt keine Art", "bleibt nur eine Art",
                                                     "bleiben nur zwei Arten"};
    return {rule, false,
            "Nach der Regel „" + rule_name(data, rules, rule) + "“ " + std::string(remain[left]) +
                " übrig; für drei Starter ist das zu wenig."};
}

// Used when species remain but no type option fills all three slots, so table_missing is false.
DrawRefusal no_three(const SpeciesData& data, const DrawRules& rules, DrawRule rule) {
    return {rule, false,
            "Unter den übrigen Arten gibt es keine drei, die die Regel „" +
                rule_name(data, rules, rule) + "“ erfüllen."};
}

// One way the types can fill the slots, before the species are chosen.
struct TypeOption {
    // With TypeRule::same only types[0] is read; under any, the option stays all zeros and its
    // types are never read.
    std::array<std::uint8_t, 3> types{};  // a circle, a set in ascending order, or one type
};

}  // namespace

std::variant<Starters, DrawRefusal> draw_starters(const SpeciesData& data, const DrawRules& rules,
                                                  std::uint32_t seed, const Game& game) {
    if (std::optional<DrawRefusal> refusal = missing_table(data, rules)) return *refusal;
    // missing_table has returned nothing, so species_count has a value here.
    const std::size_t count = *species_count(data);
    // Lines exist only with the evolution table; missing_table has made sure that every rule
    // reading them below has it.
    const std::optional<Lines> lines =
        data.evolutions ? std::optional(lines_of(*data.evolutions, count)) : std::nullopt;

    // The rules on single species, each in turn.
    std::vector<Candidate> candidates;
    // Species values are visited from 1 up in ascending order: value 0 is never drawn, and the
    // fixed order keeps every later pool and pick the same for a seed.
    for (std::size_t s = 1; s < count; ++s) {
        const auto species = static_cast<std::uint16_t>(s);
        if (is_placeholder(data, species)) continue;
        // What the window's lists cannot show, no program draws: a seed draws the same everywhere.
        if (!position_of_species(species)) continue;
        // Without lines the species rule is all, which admits everything, so skipping the test
        // changes nothing.
        if (lines && !in_species_rule(rules.species, *lines, species)) continue;
        // Totals and types stay 0 without base stats. Only rules that need neither can get this
        // far in that case.
        Candidate c{species, 0, 0};
        if (data.base_stats) {
            c.total = (*data.base_stats)[s].total();
            c.type = (*data.base_stats)[s].type1;
        }
        candidates.push_back(c);
    }
    // Each filter is checked right after it runs, so the refusal names the rule that brought the
    // count under three.
    if (candidates.size() < 3) {
        return too_few_species(data, rules, DrawRule::species, candidates.size());
    }
    auto keep = [&](auto&& kept) {
        // remove_if keeps the survivors in ascending species order, which the seeded picks depend
        // on.
        candidates.erase(std::remove_if(candidates.begin(), candidates.end(),
                                        [&](const Candidate& c) { return !kept(c); }),
                         candidates.end());
    };
    if (rules.no_legendaries) {
        keep([&](const Candidate& c) {
            // Both tables exist here: missing_table refused no_legendaries without either.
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
    // Under any, the type pools and the type list stay empty, and only `all` is used.
    if (rules.types != TypeRule::any) {
        std::array<std::vector<Candidate>, type_count> members;
        for (const Candidate& c : candidates) members[c.type].push_back(c);
        by_type.reserve(type_count);  // pool_of points into it
        // At most type_count pools are added, all within the reserved capacity, so addresses
        // already stored in pool_of never move.
        for (std::size_t t = 0; t < type_count; ++t) {
            if (members[t].empty()) continue;
            by_type.emplace_back(std::move(members[t]));
            pool_of[t] = &by_type.back();
            types.push_back(static_cast<std::uint8_t>(t));
        }
    }
    // A type with no candidate gets this empty pool, whose counts are 0. An option using it then
    // fails completes instead of reading a null pointer.
    const Pool none({});
    auto pool = [&](std::uint8_t type) { return pool_of[type] ? pool_of[type] : &none; };
    auto slots_of = [&](const TypeOption& option) {
        // One type for all three shares a single pool, so completes needs three members in it;
        // every other rule gives each slot its own type's pool.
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
            // An option is listed only if completes finds species for it with no slot filled, so
            // the draw below never picks an option it cannot finish.
            if (completes(slots_of(option), {}, balanced)) options.push_back(option);
        };
        switch (rules.types) {
            case TypeRule::any:
                // Under any there is one option, whose types go unused; it is listed only if all
                // candidates can complete it.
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
                        // Taking a as the lowest type and b as one that a beats lists each circle
                        // once, not once per starting type.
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
                            // Ascending triples with i < j < k list each set of three types once;
                            // their slot order is drawn later.
                            offer({{types[i], types[j], types[k]}});
                        }
                    }
                }
                break;
            case TypeRule::same:
                if (rules.same_type) {
                    // A chosen type with no candidates meets the empty pool and gives no option,
                    // which becomes a types refusal.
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
        // Retrying without balance tells which rule to blame. If the types alone could be met,
        // balance left no three; otherwise the type rule did.
        if (rules.balanced && !options_with(false).empty()) {
            return no_three(data, rules, DrawRule::balanced);
        }
        return no_three(data, rules, DrawRule::types);
    }

    // The choices, each a number of the generator: the type option where there are several, the
    // types' slots, then the species slot by slot.
    SplitMix64 random(seed);
    // Only these rules can list more than one option, so only they spend a random number on the
    // choice. The others take their single option without drawing.
    const bool several = rules.types == TypeRule::circle || rules.types == TypeRule::different ||
                         (rules.types == TypeRule::same && !rules.same_type);
    auto draw_below = [&](std::size_t n) { return static_cast<std::size_t>(random.below(n)); };
    TypeOption chosen = several ? options[draw_below(options.size())] : options.front();
    if (rules.types == TypeRule::fire_water_grass || rules.types == TypeRule::circle) {
        // The draw picks which circle type sits in slot 0; circle_in_slots then places the rest so
        // that the rival holds the stronger type.
        chosen.types = circle_in_slots(chosen.types, static_cast<unsigned>(draw_below(3)), game);
    } else if (rules.types == TypeRule::different) {
        // Slot 0 takes one of the three, slot 1 one of the other two in ascending order.
        std::vector<std::uint8_t> left(chosen.types.begin(), chosen.types.end());
        // Example: types {2, 5, 9} with draws 1, 1, 0: slot 0 takes 5, leaving {2, 9}; slot 1
        // takes 9; slot 2 takes 2.
        for (std::size_t k = 0; k < 3; ++k) {
            const std::size_t pick = draw_below(left.size());
            chosen.types[k] = left[pick];
            left.erase(left.begin() + static_cast<std::ptrdiff_t>(pick));
        }
    }
    // Under any the chosen option's types are unused, and every slot draws from all candidates.
    const Slots slots =
        rules.types == TypeRule::any ? Slots{{&all, &all, &all}, true} : slots_of(chosen);

    Starters starters{};
    // Holds the base stat totals of the slots filled so far, in slot order, as completes expects.
    std::vector<unsigned> totals;
    std::vector<const Candidate*> fitting;
    for (std::size_t k = 0; k < 3; ++k) {
        fitting.clear();
        for (const Candidate& c : slots.pools[k]->members()) {
            // A shared pool can offer a species already placed in an earlier slot; it is skipped
            // so that the three differ.
            if (std::find(starters.begin(), starters.begin() + static_cast<std::ptrdiff_t>(k),
                          c.species) != starters.begin() + static_cast<std::ptrdiff_t>(k)) {
                continue;
            }
            // Each member's total is added only for this test: the member fits only if the later
            // slots can still be completed, balance included.
            totals.push_back(c.total);
            if (completes(slots, totals, rules.balanced)) fitting.push_back(&c);
            totals.pop_back();
        }
        // Every option passed completes with nothing filled, and every pick keeps completes true,
        // so some member fits each slot.
        assert(!fitting.empty());
        // fitting keeps the pool's order, so the same seed picks the same species.
        const Candidate& pick = *fitting[draw_below(fitting.size())];
        starters[k] = pick.species;
        totals.push_back(pick.total);
    }
    return starters;
}

std::uint32_t random_seed() {
    std::random_device device;
    // Where unsigned int is wider than 32 bits, the cast keeps its low 32 bits.
    return static_cast<std::uint32_t>(device());
}

}  // namespace kestrivo::rom
