/*
 * Derives facts per species from SpeciesData: whether an entry is a placeholder, and how many
 * species values all found tables cover. lines_of turns the evolution rows into the species each
 * one evolves into and the length of each one's longest evolution run. is_legendary combines one
 * species' base stats with that Lines, indexed by the same species value.
 */
#include "rom/species/species_lines.h"

#include <algorithm>
#include <climits>

namespace kestrivo::rom {

bool is_placeholder(const SpeciesData& data, std::uint16_t species) {
    if (!data.names) return species >= first_placeholder && species <= last_placeholder;
    // The species must be below the names count; it is indexed without a check.
    const std::optional<std::string>& name = (*data.names)[species];
    // An empty name also counts, since find_first_not_of finds nothing in it; a name that did not
    // decode (none) does not count.
    return name && name->find_first_not_of('?') == std::string::npos;
}

std::optional<std::size_t> species_count(const SpeciesData& data) {
    std::optional<std::size_t> count;
    // Keeps the smallest size of the tables found.
    auto bound = [&](std::size_t size) { count = std::min(count.value_or(size), size); };
    if (data.base_stats) bound(data.base_stats->size());
    if (data.evolutions) bound(data.evolutions->size());
    if (data.names) bound(data.names->size());
    // Capped at 65536, so every counted value fits in 16 bits.
    if (count) count = std::min<std::size_t>(*count, std::size_t{UINT16_MAX} + 1);
    return count;
}

Lines lines_of(const std::vector<std::vector<std::uint16_t>>& evolutions, std::size_t count) {
    auto is_species = [&](std::uint16_t target) { return target != 0 && target < count; };
    // evolutions must have at least count rows.
    Lines lines{std::vector<bool>(count), std::vector<unsigned>(count)};
    for (std::size_t s = 0; s < count; ++s) {
        for (std::uint16_t target : evolutions[s]) {
            if (is_species(target)) lines.evolved_into[target] = true;
        }
    }
    // Each call lowers `left`, so a loop ends: A to B to A gives steps(A, 3) = 1 + 1 + 1 +
    // steps(B, 0) = 3.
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
    // All four must hold; a species that evolves or is evolved into is never legendary.
    return stats.egg_group1 == egg_group_undiscovered &&
           stats.egg_group2 == egg_group_undiscovered && !lines.evolved_into[species] &&
           lines.steps[species] == 0 && stats.total() >= legendary_total;
}

}  // namespace kestrivo::rom
