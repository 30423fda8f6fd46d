/*
 * Reads a ROM's species tables at the places its identification found: base stats, evolutions,
 * type names and the type chart. It also copies the species names the identification decoded.
 * read_species_data asks for the file size once and passes it to each reader. Each reader returns
 * a failure when the file read fails, none when its place is unknown or the table ends past
 * reachable_end, and the decoded table otherwise. Names are gathered before evolutions because the
 * species count that limits the evolution rows and targets comes from base stats, then names, then
 * game_species_count. The first failure ends the whole read, and tables read so far are dropped.
 */
#include "rom/species/species_data.h"

#include <algorithm>
#include <string>

#include "rom/games/cartridge.h"
#include "rom/games/evolutions.h"
#include "rom/games/species_data_code.h"
#include "rom/text/names.h"

namespace kestrivo::rom {

namespace {

// The bytes of a table found when the ROM was identified; none where they no longer lie inside
// what the game reaches of the file, or where a place was made up by hand.
Result<std::optional<std::vector<std::uint8_t>>> read_table(File& rom, std::uint64_t file_size,
                                                            std::uint64_t offset,
                                                            std::uint64_t size) {
    // A table that only partly fits gives none, never a partial table; only a failing read is a
    // failure.
    if (offset + size > reachable_end(file_size)) return std::optional<std::vector<std::uint8_t>>();
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    if (Status read = rom.read_at(offset, bytes); !read) return read.failure();
    return std::optional(std::move(bytes));
}

Result<std::optional<std::vector<BaseStats>>> read_base_stats(File& rom, std::uint64_t file_size,
                                                              const Places& places) {
    if (!places.base_stats_table) return std::optional<std::vector<BaseStats>>();
    const BaseStatsTable& table = *places.base_stats_table;
    Result<std::optional<std::vector<std::uint8_t>>> bytes = read_table(
        rom, file_size, table.offset, std::uint64_t{table.count} * base_stats_entry_size);
    if (!bytes) return bytes.failure();
    if (!*bytes) return std::optional<std::vector<BaseStats>>();
    std::vector<BaseStats> all(table.count);
    for (std::size_t species = 0; species < all.size(); ++species) {
        // Entries lie back to back, so species k starts k * base_stats_entry_size bytes in.
        const std::uint8_t* entry = &(**bytes)[species * base_stats_entry_size];
        BaseStats& stats = all[species];
        // The first six bytes of an entry are the stats, copied in table order.
        std::copy(entry, entry + stats.stats.size(), stats.stats.begin());
        stats.type1 = entry[base_stats_types_at];
        stats.type2 = entry[base_stats_types_at + 1];
        stats.egg_group1 = entry[base_stats_egg_groups_at];
        stats.egg_group2 = entry[base_stats_egg_groups_at + 1];
    }
    return std::optional(std::move(all));
}

Result<std::optional<std::vector<std::vector<std::uint16_t>>>> read_evolutions(
    File& rom, std::uint64_t file_size, const Places& places, std::size_t count) {
    using Evolutions = std::vector<std::vector<std::uint16_t>>;
    if (!places.evolution_table) return std::optional<Evolutions>();
    // Only the games' own species have rows; a hack's further species evolve into none.
    const std::size_t rows = std::min(count, game_species_count);
    Result<std::optional<std::vector<std::uint8_t>>> bytes =
        read_table(rom, file_size, *places.evolution_table, rows * species_evolutions_size);
    if (!bytes) return bytes.failure();
    if (!*bytes) return std::optional<Evolutions>();
    // One row per counted species; rows past `rows` stay empty.
    Evolutions all(count);
    for (std::size_t species = 0; species < rows; ++species) {
        for (std::size_t k = 0; k < evolutions_per_species; ++k) {
            const std::uint8_t* entry =
                &(**bytes)[species * species_evolutions_size + k * evolution_entry_size];
            const std::uint16_t method = little_endian_halfword(entry);
            // Each species has evolutions_per_species fixed entries; the method and target are
            // halfwords at the start and at evolution_target_at.
            const std::uint16_t target = little_endian_halfword(entry + evolution_target_at);
            // Species 0 is none, and a value past the count names no species of the ROM.
            if (method != 0 && target != 0 && target < count) all[species].push_back(target);
        }
    }
    return std::optional(std::move(all));
}

Result<std::optional<std::vector<std::string>>> read_type_names(File& rom, std::uint64_t file_size,
                                                                const Identity& identity) {
    const std::optional<std::uint32_t>& table = identity.places.type_names_table;
    if (!table) return std::optional<std::vector<std::string>>();
    Result<std::optional<std::vector<std::uint8_t>>> bytes =
        read_table(rom, file_size, *table, type_count * type_name_size);
    if (!bytes) return bytes.failure();
    if (!*bytes) return std::optional<std::vector<std::string>>();
    // The character set depends on the game code in the header, which is why this reader takes the
    // whole identity.
    const Charset charset = charset_of(identity.header.game_code);
    std::vector<std::string> names;
    for (std::size_t type = 0; type < type_count; ++type) {
        const std::optional<std::string> name =
            decode_name(std::span(**bytes).subspan(type * type_name_size, type_name_size), charset);
        // A type name that does not decode becomes its number in digits, for example type 10
        // becomes "10".
        names.push_back(name ? *name : std::to_string(type));
    }
    return std::optional(std::move(names));
}

Result<std::optional<std::vector<TypeEffect>>> read_chart(File& rom, std::uint64_t file_size,
                                                          const Places& places) {
    if (!places.type_chart) return std::optional<std::vector<TypeEffect>>();
    Result<std::optional<std::vector<std::uint8_t>>> bytes =
        read_table(rom, file_size, places.type_chart->offset, places.type_chart->size);
    if (!bytes) return bytes.failure();
    if (!*bytes) return std::optional<std::vector<TypeEffect>>();
    std::vector<TypeEffect> chart;
    const std::vector<std::uint8_t>& triples = **bytes;
    // Only whole triples are read; bytes left over at the end of the table are ignored.
    for (std::size_t at = 0; at + type_effect_size <= triples.size(); at += type_effect_size) {
        // What follows the separator applies only while Foresight is not in effect.
        if (triples[at] == type_chart_end || triples[at] == type_chart_separator) break;
        chart.push_back({triples[at], triples[at + 1], triples[at + 2]});
    }
    return std::optional(std::move(chart));
}

}  // namespace

Result<SpeciesData> read_species_data(File& rom, const Identity& identity) {
    // The size is read once so every table is checked against the same reachable end.
    Result<std::uint64_t> size = rom.size();
    if (!size) return size.failure();
    const Places& places = identity.places;
    SpeciesData data;

    Result<std::optional<std::vector<BaseStats>>> stats = read_base_stats(rom, *size, places);
    if (!stats) return stats.failure();
    data.base_stats = std::move(*stats);

    if (identity.names) {
        std::vector<std::optional<std::string>> names;
        // Names are indexed by species value from 0, matching the other tables.
        for (std::size_t value = 0; value < identity.names->count(); ++value) {
            names.push_back(identity.names->name(static_cast<std::uint16_t>(value)));
        }
        data.names = std::move(names);
    }

    // The species the ROM has, as its base stats or its names count them.
    const std::size_t count = data.base_stats ? data.base_stats->size()
                              : data.names    ? data.names->size()
                                              : game_species_count;
    // With 412 base-stats entries, count is 412 whatever the names list holds; names count only
    // when no base stats were read.
    Result<std::optional<std::vector<std::vector<std::uint16_t>>>> evolutions =
        read_evolutions(rom, *size, places, count);
    if (!evolutions) return evolutions.failure();
    data.evolutions = std::move(*evolutions);

    Result<std::optional<std::vector<std::string>>> type_names =
        read_type_names(rom, *size, identity);
    if (!type_names) return type_names.failure();
    data.type_names = std::move(*type_names);

    // The chart is read last; a failure here still discards everything read above.
    Result<std::optional<std::vector<TypeEffect>>> chart = read_chart(rom, *size, places);
    if (!chart) return chart.failure();
    data.type_chart = std::move(*chart);
    return data;
}

}  // namespace kestrivo::rom
