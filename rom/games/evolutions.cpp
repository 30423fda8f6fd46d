/*
 * Finds the evolution table through the word after the game's function and follows a species' line
 * through it. evolution_table_named_by accepts a table only if there is room for every species'
 * row. second_form_of reads the first entry of one row and falls back to the species itself.
 * forms_of calls second_form_of repeatedly, each time on the form it got last.
 */
#include "rom/games/evolutions.h"

#include "rom/games/cartridge.h"

namespace kestrivo::rom {

std::optional<std::uint32_t> evolution_table_named_by(std::uint32_t word, std::uint64_t file_size) {
    // Asks for 412 rows of 40 bytes, 16480 bytes, behind the named place.
    return place_named_by(word, file_size, game_species_count * species_evolutions_size);
}

Result<std::uint16_t> second_form_of(File& rom, std::uint64_t file_size,
                                     std::uint32_t evolution_table, std::uint16_t species) {
    // The table ends after the games' last species: what lies past it is other data.
    if (species >= game_species_count) return species;
    // The sum is computed in 64 bits so it cannot wrap; species 3 starts 120 bytes into the table.
    const std::uint64_t row =
        std::uint64_t{evolution_table} + std::uint64_t{species} * species_evolutions_size;
    if (row + evolution_entry_size > reachable_end(file_size)) return species;
    std::array<std::uint8_t, evolution_entry_size> entry{};
    if (Status read = rom.read_at(row, entry); !read) return read.failure();
    const std::uint16_t method = little_endian_halfword(&entry[0]);
    const std::uint16_t target = little_endian_halfword(&entry[evolution_target_at]);
    // Species 0 is no species: an entry that leads there is no evolution to follow.
    if (method == 0 || target == 0) return species;
    return target;
}

Result<std::vector<std::uint16_t>> forms_of(File& rom, std::uint64_t file_size,
                                            std::uint32_t evolution_table, std::uint16_t species,
                                            unsigned last) {
    std::vector<std::uint16_t> forms{species};
    // Stops at last + 1 forms; with last 0 the species comes back alone.
    while (forms.size() <= last) {
        Result<std::uint16_t> next = second_form_of(rom, file_size, evolution_table, forms.back());
        if (!next) return next.failure();
        forms.push_back(*next);
    }
    return forms;
}

}  // namespace kestrivo::rom
