#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "rom/change.h"
#include "rom/files/file.h"
#include "rom/games/header.h"
#include "rom/games/species_tables.h"

namespace kestrivo::rom {

// Where a ROM keeps what we edit, each found through the game's own code (or, for the starter
// table of a known release, its known place) and lying inside the file. A game keeps its
// starters either in a table or in its ball scripts, as its row in the games' table says.
struct Places {
    std::optional<std::uint32_t> table_offset;  // the six bytes of the starter table
    std::optional<std::uint32_t> level_offset;  // the starters' level byte
    std::optional<std::uint32_t> first_battle;  // the first battle's code (species and level)
    std::optional<std::uint32_t> trainer_table;
    std::optional<std::uint32_t> evolution_table;
    std::optional<NameTable> name_table;
    std::optional<SpeciesTable> picture_table;
    std::optional<SpeciesTable> palette_table;
    std::optional<BaseStatsTable> base_stats_table = std::nullopt;
    std::optional<std::uint32_t> type_names_table = std::nullopt;  // 18 names of 7 bytes
    std::optional<TypeChartTable> type_chart = std::nullopt;
    std::optional<ItemTable> item_table = std::nullopt;
    // FireRed and LeafGreen: each ball's script, left to right.
    std::optional<std::array<std::uint32_t, 3>> ball_scripts = std::nullopt;
    // FireRed and LeafGreen: where each ball's question names Professor Oak's message, left to
    // right, and the font's width table that measures it.
    std::optional<std::array<std::uint32_t, 3>> oak_words = std::nullopt;
    std::optional<std::uint32_t> font_widths = std::nullopt;
    // A known release's table was not taken: the build's own word names another place.
    bool table_not_named = false;
    // The game keeps its starters in its ball scripts, found or not.
    bool starters_in_scripts = false;

    friend bool operator==(const Places&, const Places&) = default;
};

// Where the game reads each slot's species, the player's starter: the table's three halfwords or
// the player's species in each ball's script; none where the ROM has neither.
std::optional<std::array<std::uint32_t, 3>> starter_offsets(const Places& places);

// One halfword that a new starter is written into: where the player's starter of the slot is
// read, or where the rival's species of a ball names it.
struct StarterPlace {
    std::uint32_t offset;
    unsigned slot;
};

// Every halfword that the starters are written into, in file order within each table or script.
std::vector<StarterPlace> starter_places(const Header& header, const Places& places);

// What the places that hold the starters are: the table's, or the ball scripts'.
PlaceKind starter_kind(const Places& places);

// Why a ROM has no starters to change: no_table_offset or table_not_named, or no_ball_scripts in
// a game that keeps them in its ball scripts.
Failure no_table(const Places& places);

// Why a ROM has no first battle to change: no_wild_first_battle in a game whose first battle is
// the rival's (FireRed, LeafGreen), no_first_battle where the game has one that was not found.
Failure no_first_battle(const Header& header);

// Reads the file to find the places: for a retail build we know, a few bytes at their known
// places; for any other build of our games, one pass over the whole file. Other games are never
// searched, since their code may hold the same bytes by chance.
Result<Places> search_places(File& rom, const Header& header);

}  // namespace kestrivo::rom
