#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "rom/files/file.h"
#include "rom/games/code_search.h"
#include "rom/games/header.h"
#include "rom/games/places.h"
#include "rom/games/species_code.h"
#include "rom/games/species_tables.h"

namespace kestrivo::rom {

// The function that gives the gender of a species and personality, the same in every build we
// know, up to its literal: its `ldr r1, [pc, #48]` loads the base-stats table's address.
inline constexpr auto base_stats_function = masked_bytes(
    "00 B5 0B 1C 00 04 02 0C 0C 49 D0 00 80 1A 80 00 40 18 00 7C 00 28 14 D0 00 28 03 DB FF 28 01 "
    "DC FE 28 0E DA D0 00 80 1A 80 00 40 18 01 7C FF 20 18 40 81 42 04 D8 00 20 03 E0 00 00");
inline constexpr std::size_t base_stats_load_at = 0x08;
inline constexpr std::size_t base_stats_word_at = 0x3C;
// HP, Attack, Defense, Speed, Sp. Attack, Sp. Defense, two types, ... two egg groups at 0x14.
inline constexpr std::size_t base_stats_entry_size = 28;
inline constexpr std::size_t base_stats_types_at = 6;
inline constexpr std::size_t base_stats_egg_groups_at = 0x14;

// Code that copies a type's name: `ldr r0, [pc, #0]` at +8 and a branch over the address word.
inline constexpr auto type_names_function = masked_bytes("E8 19 40 78 C1 00 09 1A 00 48 ?? E0");
inline constexpr std::size_t type_names_load_at = 0x08;
inline constexpr std::size_t type_names_word_at = 0x0C;
// Up to six characters and the end byte, padded with zeros.
inline constexpr std::size_t type_name_size = 7;
inline constexpr std::size_t type_count = 18;

// Code that works out a move's type effect, up to its `ldr r0, [pc, #4 * n]` that loads the
// chart's address.
inline constexpr auto type_chart_function =
    masked_bytes("81 B0 1E 1C 00 06 00 0E 00 90 09 06 09 0E 89 46 12 06 12 0E 90 46 00 27 18 48");
inline constexpr std::size_t type_chart_load_at = 24;
// Bytes from the code's start up to the end of its literal, wherever the code lies.
inline constexpr std::size_t type_chart_code_size =
    type_chart_load_at + 4 + 4 * std::size_t{type_chart_function.bytes[type_chart_load_at]} + 4;
// The chart's triples: attacking type, defending type, factor in tenths. A pair the chart does not
// list does 10. The separator's entries apply only while Foresight is not in effect.
inline constexpr std::size_t type_effect_size = 3;
inline constexpr std::uint8_t type_chart_separator = 0xFE;
inline constexpr std::uint8_t type_chart_end = 0xFF;
// The games have 111 triples; a hack with a few types more stays far below this.
inline constexpr std::size_t max_type_chart_entries = 1024;

// The function that gives an item's name: a call that keeps the number below the item count,
// then `ldr r1, [pc, #8]` loads the item table's address.
inline constexpr auto item_name_function = masked_bytes(
    "00 B5 00 04 00 0C ?? ?? ?? ?? 00 04 00 0C 2C 21 48 43 02 49 40 18 02 BC 08 47 00 00");
inline constexpr std::size_t item_table_load_at = 0x12;
inline constexpr std::size_t item_table_word_at = 0x1C;
// An item's entry: its name (up to 12 characters and the end byte), its own number, ..., and
// whether it is a key item, which no Pokémon may hold.
inline constexpr std::size_t item_entry_size = 44;
inline constexpr std::size_t item_name_size = 14;
inline constexpr std::size_t item_number_at = 0x0E;
inline constexpr std::size_t item_importance_at = 0x18;

// What a copy of each function at `place` names: the word its load reaches, as a file offset
// with the table's bytes inside the file (for the chart, its first byte; whether a chart ends
// there is read afterwards).
std::optional<std::uint32_t> base_stats_named_by(std::uint64_t place,
                                                 std::span<const std::uint8_t> code,
                                                 std::uint64_t file_size, std::uint16_t count);
std::optional<std::uint32_t> type_names_named_by(std::uint64_t place,
                                                 std::span<const std::uint8_t> code,
                                                 std::uint64_t file_size);
std::optional<std::uint32_t> type_chart_named_by(std::uint64_t place,
                                                 std::span<const std::uint8_t> code,
                                                 std::uint64_t file_size);
std::optional<std::uint32_t> item_table_named_by(std::uint64_t place,
                                                 std::span<const std::uint8_t> code,
                                                 std::uint64_t file_size);

// Whether `count` items lie at `offset`, inside the file, each entry holding its own number.
Result<bool> holds_items(File& rom, std::uint32_t offset, std::uint16_t count,
                         std::uint64_t file_size);

// The chart's bytes at `offset` up to its end byte and with it; none where the end is not among
// the first `most` triples and the one after them inside the file.
Result<std::optional<std::vector<std::uint8_t>>> read_type_chart(
    File& rom, std::uint32_t offset, std::uint64_t file_size,
    std::size_t most = max_type_chart_entries);

// Collects the copies of the three functions that a search sees. Each table is found where exactly
// one copy of its function names a place inside the file with room for the table; the base stats'
// room and the chart's end are judged after the search, when the species count is known.
class DataCodeFinder {
  public:
    explicit DataCodeFinder(std::uint64_t file_size) : file_size_(file_size) {}
    DataCodeFinder(const DataCodeFinder&) = delete;
    DataCodeFinder& operator=(const DataCodeFinder&) = delete;

    // What search_code looks for, of the tables asked for.
    std::vector<CodePattern> patterns(bool base_stats, bool type_names, bool type_chart,
                                      bool items);

    // With `count` species, as the name table's code says.
    std::optional<BaseStatsTable> base_stats_table(std::uint16_t count) const;
    std::optional<std::uint32_t> type_names_table() const;
    // Reads the chart each copy names, up to its end.
    Result<std::optional<TypeChartTable>> type_chart(File& rom) const;
    // The item table with the game's `count` items, judged by what each copy names.
    Result<std::optional<ItemTable>> item_table(File& rom, std::uint16_t count) const;

  private:
    std::uint64_t file_size_;
    // The place each copy names, in the order the copies were seen.
    std::vector<std::uint32_t> base_stats_;
    std::vector<std::uint32_t> type_names_;
    std::vector<std::uint32_t> type_charts_;
    std::vector<std::uint32_t> item_tables_;
};

// Which of the tables a known build's places confirm.
struct DataConfirmed {
    bool base_stats = false;
    bool type_names = false;
    bool type_chart = false;
    bool items = false;

    bool all() const { return base_stats && type_names && type_chart && items; }
};

// For a retail build we know: its tables at their known places holding what the retail tables
// hold (the starters' base stats, the English type names, the chart's checked factors, items that
// hold their own numbers). The base stats stand only with a name table confirmed before, whose
// count they take. Sets what it confirms.
Result<DataConfirmed> confirm_data_tables(File& rom, const Header& header, std::uint64_t file_size,
                                          Places& places);

}  // namespace kestrivo::rom
