/*
 * Builds the rival's species changes by walking each place in order. The evolution line of each
 * slot's new starter is fetched when first needed and kept per slot, so later places of that slot
 * reuse it.
 */
#include "rom/edits/rival_changes.h"

#include <algorithm>

#include "rom/games/evolutions.h"

namespace kestrivo::rom {

Result<std::vector<Change>> rival_changes(File& rom, std::uint64_t file_size,
                                          std::uint32_t evolution_table, const Rival& rival,
                                          const std::array<std::uint16_t, 3>& new_starters,
                                          const Game& game) {
    std::array<std::vector<std::uint16_t>, 3> lines;
    std::vector<Change> changes;
    for (const RivalPlace& place : rival.places) {
        // lines has three entries, so the rival slot must be below 3.
        const unsigned slot = rival_slot(game, place.player_slot);
        // Fetched again only when the kept line is too short for this form; the longer fetch
        // replaces it.
        if (lines[slot].size() <= place.form) {
            Result<std::vector<std::uint16_t>> forms =
                forms_of(rom, file_size, evolution_table, new_starters[slot], place.form);
            if (!forms) return forms.failure();
            lines[slot] = std::move(*forms);
        }
        const std::uint16_t species = lines[slot][place.form];
        if (species == place.species) continue;
        // Places sharing a party share species_at, so the first place's species is kept and later
        // ones are skipped.
        const bool written = std::any_of(changes.begin(), changes.end(), [&](const Change& change) {
            return change.offset == place.species_at;
        });
        if (written) continue;
        // The species is stored low byte first.
        changes.push_back(
            {PlaceKind::rival, place.species_at,
             {static_cast<std::uint8_t>(species), static_cast<std::uint8_t>(species >> 8)}});
    }
    return changes;
}

}  // namespace kestrivo::rom
