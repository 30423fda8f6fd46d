#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "rom/games/games.h"
#include "rom/species/species_data.h"

namespace kestrivo::rom {

// Which species may be drawn. Never value 0, nor a placeholder: an entry the ROM names with
// question marks only or not at all (an empty name), or, where its names are not known, the
// retail placeholders 252 to 276; nor a species without a place in the species lists (256, and
// every value above 511), which the window could not show.
enum class SpeciesRule {
    all,          // every species the ROM has
    first_forms,  // those that no species evolves into
    evolving,     // first forms that evolve once or twice
    three_forms,  // first forms that evolve twice: a line of three, as the retail starters
};

// What the three species' types must be; a species' type here is its first type.
enum class TypeRule {
    any,
    fire_water_grass,  // one each
    circle,            // three types, each super effective against the next by the ROM's chart
    different,         // three different types
    same,              // one type for all three
};

struct DrawRules {
    SpeciesRule species = SpeciesRule::all;
    // Both egg groups Undiscovered, no evolution to or from it, base stat total 570 or more.
    bool no_legendaries = false;
    TypeRule types = TypeRule::any;
    std::optional<std::uint8_t> same_type = std::nullopt;  // with TypeRule::same; none draws one
    bool no_dual_types = false;
    // Base stat totals within 10 % of each other: 10 × the highest at most 11 × the lowest.
    bool balanced = false;

    friend bool operator==(const DrawRules&, const DrawRules&) = default;
};

// The rules in the order the draw checks them; a refusal names the first that fails.
enum class DrawRule { species, no_legendaries, no_dual_types, types, balanced };

struct DrawRefusal {
    DrawRule rule;
    bool table_missing;   // the rule needs a table the ROM lacks; otherwise it leaves too few
    std::string message;  // in German, for the user

    friend bool operator==(const DrawRefusal&, const DrawRefusal&) = default;
};

// Species values in slot order.
using Starters = std::array<std::uint16_t, 3>;

// Three different species that follow the rules, the same for the same data, rules and seed on
// every platform; a refusal only where no three follow them. Where the types form a circle
// (TypeRule::circle and fire_water_grass), the rival, who takes slot rival_slot(game, s) against
// the player's slot s, has the stronger type in every slot. The game's own row says how its rival
// answers, so no caller can pass an answer that is no turn of the three slots.
std::variant<Starters, DrawRefusal> draw_starters(const SpeciesData& data, const DrawRules& rules,
                                                  std::uint32_t seed, const Game& game);

// A seed for a draw where the user gave none, from the system's source of randomness.
std::uint32_t random_seed();

}  // namespace kestrivo::rom
