/*
 * Finds and checks the data tables that the game's code points at: base stats, type names, the
 * type-effect chart and items. During a search, the callbacks from DataCodeFinder::patterns
 * record, for each matched copy of a known function, the file place that its literal word names.
 * After the search, the finder's table methods keep a place only where one_copy sees exactly one
 * copy naming a place that passes that table's check. Base-stats room is judged once the species
 * count is given, and the chart is read from the file up to its end byte. confirm_data_tables
 * works the other way for known builds: it checks the known places against retail contents and
 * writes what it confirms into Places.
 */
#include "rom/games/species_data_code.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "rom/games/cartridge.h"
#include "rom/text/names.h"

namespace kestrivo::rom {

namespace {

// The word at `word_at` that the `ldr rd, [pc, #4 * n]` at `load_at` loads; none where the load
// reaches another place, as it does for these functions at a place that is not a multiple of four.
std::optional<std::uint32_t> loaded_word(std::uint64_t place, std::span<const std::uint8_t> code,
                                         std::size_t load_at, std::size_t word_at) {
    if (literal_place(place + load_at, code[load_at]) != place + word_at) return std::nullopt;
    return little_endian_word(&code[word_at]);
}

// Read a block of items at a time: a place that holds none is told by its first block.
constexpr std::size_t item_block = 16;

// The table that a copy of `function` names, where `length` bytes from there lie inside the file.
std::optional<std::uint32_t> table_of(const MaskedCode& function, std::size_t load_at,
                                      std::size_t word_at, std::uint64_t place,
                                      std::span<const std::uint8_t> code, std::uint64_t file_size,
                                      std::uint64_t length) {
    // The mask is checked first, so the fixed offsets `load_at` and `word_at` mean the same
    // instructions in every copy that gets further.
    if (!function.matches(code)) return std::nullopt;
    const std::optional<std::uint32_t> word = loaded_word(place, code, load_at, word_at);
    if (!word) return std::nullopt;
    // Only the loaded word is read from the code. Whether `length` bytes fit inside the file is
    // left to place_named_by, so a word naming nothing in the file gives none.
    return place_named_by(*word, file_size, length);
}

// Unlike table_of, this gives the raw word with no room check, because the room the table needs
// depends on a species count that is known only later.
std::optional<std::uint32_t> base_stats_word(std::uint64_t place,
                                             std::span<const std::uint8_t> code) {
    if (!base_stats_function.code().matches(code)) return std::nullopt;
    return loaded_word(place, code, base_stats_load_at, base_stats_word_at);
}

// The count is widened before multiplying. For example, 412 species give 412 * 28 = 11536 bytes.
std::uint64_t base_stats_size(std::uint16_t count) {
    return std::uint64_t{count} * base_stats_entry_size;
}

// Read a block at a time: the retail chart, 111 triples and its end, fits in one.
constexpr std::size_t chart_block_entries = 128;
// 128 * 3 = 384 bytes. The retail chart's 111 * 3 + 1 = 334 bytes fit in that.
constexpr std::size_t chart_block = chart_block_entries * type_effect_size;

// The place named where exactly one copy names a place that `holds` a table; each place is judged
// once, however many copies name it.
template <class Holds>
auto one_copy(const std::vector<std::uint32_t>& named, Holds holds)
    -> Result<std::optional<std::uint32_t>> {
    // Sorting puts equal places side by side, and upper_bound finds the end of each run. `holds`
    // is called once per distinct place, while `copies` adds every copy in the run. For named {A,
    // A} with A held, copies reaches 2 and the result is empty. For {A, B} with only B held, the
    // result is B. With nothing held, it is empty.
    std::optional<std::uint32_t> found;
    int copies = 0;
    std::vector<std::uint32_t> places = named;
    std::sort(places.begin(), places.end());
    for (auto at = places.begin(); at != places.end();) {
        const auto next = std::upper_bound(at, places.end(), *at);
        // A failed read inside `holds` ends the whole scan with that failure, not with an empty
        // result.
        Result<bool> held = holds(*at);
        if (!held) return held.failure();
        if (*held) {
            copies += static_cast<int>(next - at);
            found = *at;
            // Ambiguity gives an empty optional, which is a success, so callers do not see it as a
            // read failure.
            if (copies > 1) return std::optional<std::uint32_t>();
        }
        at = next;
    }
    return found;
}

// What the English retail builds' tables hold, the same in every build.
struct RetailStats {
    std::uint16_t species;
    std::array<std::uint8_t, 8> stats_and_types;
};
// Each species value indexes the base-stats table. Only the first eight bytes of its entry are
// compared: the six stats and the two types.
constexpr std::array<RetailStats, 3> retail_starter_stats{{
    {277, {40, 45, 35, 70, 65, 55, 12, 12}},  // Treecko, GRASS
    {280, {45, 60, 40, 45, 70, 50, 10, 10}},  // Torchic, FIRE
    {283, {50, 70, 50, 40, 50, 50, 11, 11}},  // Mudkip, WATER
}};
constexpr std::array<std::string_view, type_count> english_type_names{
    "NORMAL", "FIGHT", "FLYING", "POISON", "GROUND", "ROCK",   "BUG", "GHOST",  "STEEL",
    "???",    "FIRE",  "WATER",  "GRASS",  "ELECTR", "PSYCHC", "ICE", "DRAGON", "DARK",
};
// Fire on Grass, Water on Fire, Grass on Water: 20; Grass on Fire: 5.
constexpr std::array<std::array<std::uint8_t, type_effect_size>, 4> retail_chart_entries{{
    {10, 12, 20},
    {11, 10, 20},
    {12, 11, 20},
    {12, 10, 5},
}};

Result<bool> holds_retail_stats(File& rom, std::uint32_t table, std::uint64_t file_size) {
    const std::uint16_t first = retail_starter_stats.front().species;
    const std::uint16_t last = retail_starter_stats.back().species;
    std::vector<std::uint8_t> entries(
        static_cast<std::size_t>(base_stats_size(static_cast<std::uint16_t>(last - first + 1))));
    // One read covers all three starters' entries. It spans 283 - 277 + 1 = 7 entries, so 196
    // bytes, starting at table + 277 * 28 = table + 7756.
    const std::uint64_t at = table + base_stats_size(first);
    // A table that would run past the reachable end gives false, not a failure, so a wrong place
    // is simply rejected.
    if (at + entries.size() > reachable_end(file_size)) return false;
    if (Status read = rom.read_at(at, entries); !read) return read.failure();
    return std::all_of(
        retail_starter_stats.begin(), retail_starter_stats.end(), [&](const auto& s) {
            // Each starter's entry lies (species - 277) * 28 bytes into the buffer, so the middle
            // four entries are read but never compared.
            const auto entry = entries.begin() +
                               static_cast<std::ptrdiff_t>(
                                   base_stats_size(static_cast<std::uint16_t>(s.species - first)));
            return std::equal(s.stats_and_types.begin(), s.stats_and_types.end(), entry);
        });
}

Result<bool> holds_english_type_names(File& rom, std::uint32_t table, std::uint64_t file_size) {
    std::array<std::uint8_t, type_count * type_name_size> names{};
    // The 18 names take 18 * 7 = 126 bytes, read in one go.
    if (table + names.size() > reachable_end(file_size)) return false;
    if (Status read = rom.read_at(table, names); !read) return read.failure();
    for (std::size_t type = 0; type < type_count; ++type) {
        const auto entry = std::span(names).subspan(type * type_name_size, type_name_size);
        // Each 7-byte slot is decoded on its own, so a name's padding after its end byte does not
        // affect the comparison.
        if (decode_name(entry, Charset::latin_set) != english_type_names[type]) return false;
    }
    return true;
}

// Each wanted triple may appear anywhere in the chart, on a triple boundary and in any order. The
// chart's trailing end byte, which makes its size 3n + 1, is never taken as the start of a triple
// because the loop needs three whole bytes.
bool holds_retail_factors(std::span<const std::uint8_t> chart) {
    return std::all_of(retail_chart_entries.begin(), retail_chart_entries.end(),
                       [&](const auto& wanted) {
                           for (std::size_t at = 0; at + type_effect_size <= chart.size();
                                at += type_effect_size) {
                               if (std::equal(wanted.begin(), wanted.end(), &chart[at])) {
                                   return true;
                               }
                           }
                           return false;
                       });
}

}  // namespace

std::optional<std::uint32_t> base_stats_named_by(std::uint64_t place,
                                                 std::span<const std::uint8_t> code,
                                                 std::uint64_t file_size, std::uint16_t count) {
    const std::optional<std::uint32_t> word = base_stats_word(place, code);
    if (!word) return std::nullopt;
    // The room checked grows with `count`. The search passes 0, and base_stats_table checks the
    // full size later.
    return place_named_by(*word, file_size, base_stats_size(count));
}

std::optional<std::uint32_t> type_names_named_by(std::uint64_t place,
                                                 std::span<const std::uint8_t> code,
                                                 std::uint64_t file_size) {
    return table_of(type_names_function.code(), type_names_load_at, type_names_word_at, place, code,
                    file_size, type_count * type_name_size);
}

std::optional<std::uint32_t> type_chart_named_by(std::uint64_t place,
                                                 std::span<const std::uint8_t> code,
                                                 std::uint64_t file_size) {
    // The chart's literal is not at a fixed offset: an `ldr` counts from the word-aligned pc, so
    // where the literal lands depends on the copy's place.
    if (!type_chart_function.code().matches(code)) return std::nullopt;
    // Counted as the processor counts, so the literal lies at +122 or +124 by the code's place.
    const std::uint64_t literal =
        literal_place(place + type_chart_load_at, code[type_chart_load_at]) - place;
    if (literal + 4 > code.size()) return std::nullopt;
    const auto word_at = static_cast<std::size_t>(literal);
    // A length of 1 asks only that the chart's first byte lie in the file. Its end is found later
    // by read_type_chart.
    return place_named_by(little_endian_word(&code[word_at]), file_size, 1);
}

std::optional<std::uint32_t> item_table_named_by(std::uint64_t place,
                                                 std::span<const std::uint8_t> code,
                                                 std::uint64_t file_size) {
    // Only one entry's room is checked here. The full count is known and checked later, in
    // holds_items.
    return table_of(item_name_function.code(), item_table_load_at, item_table_word_at, place, code,
                    file_size, item_entry_size);
}

Result<bool> holds_items(File& rom, std::uint32_t offset, std::uint16_t count,
                         std::uint64_t file_size) {
    // The room for every entry is checked before anything is read. A count of 0 reads nothing and
    // gives true.
    if (offset + std::uint64_t{count} * item_entry_size > reachable_end(file_size)) return false;
    // One 16 * 44 = 704-byte buffer is reused for every block. For example, 377 items give 23 full
    // blocks and a last block of 9.
    std::vector<std::uint8_t> block(item_block * item_entry_size);
    const std::size_t all = count;
    for (std::size_t first = 0; first < all; first += item_block) {
        const std::size_t items = std::min(item_block, all - first);
        const std::span<std::uint8_t> entries = std::span(block).first(items * item_entry_size);
        if (Status read = rom.read_at(offset + first * item_entry_size, entries); !read) {
            return read.failure();
        }
        for (std::size_t k = 0; k < items; ++k) {
            const std::size_t number =
                little_endian_halfword(&entries[k * item_entry_size + item_number_at]);
            // Item first + k must hold the number first + k at byte 0x0E. The first mismatch stops
            // reading, so a wrong place usually costs one block.
            if (number != first + k) return false;
        }
    }
    return true;
}

Result<std::optional<std::vector<std::uint8_t>>> read_type_chart(File& rom, std::uint32_t offset,
                                                                 std::uint64_t file_size,
                                                                 std::size_t most) {
    const std::uint64_t end = reachable_end(file_size);
    // An offset at or past the reachable end gives none rather than a failure.
    if (offset >= end) return std::optional<std::vector<std::uint8_t>>();
    // The limit is `most` triples plus one end byte, capped by the bytes left. The default of 1024
    // gives 3073 bytes.
    const auto limit = static_cast<std::size_t>(
        std::min<std::uint64_t>(end - offset, most * type_effect_size + 1));
    std::vector<std::uint8_t> chart;
    while (chart.size() < limit) {
        const std::size_t from = chart.size();
        // The chart grows by chart_block bytes at a time, and only the new part is read.
        chart.resize(std::min(limit, from + chart_block));
        if (Status read = rom.read_at(offset + from, std::span(chart).subspan(from)); !read) {
            return read.failure();
        }
        // Blocks are whole triples, so each block's first byte begins a triple.
        for (std::size_t at = from; at < chart.size(); at += type_effect_size) {
            // Only each triple's first byte is tested, so separator triples starting 0xFE pass
            // through. The end byte is kept in the result, making its size 3n + 1.
            if (chart[at] == type_chart_end) {
                chart.resize(at + 1);
                return std::optional(std::move(chart));
            }
        }
    }
    // No end byte within the limit gives none, a success, so callers treat it as no chart there.
    return std::optional<std::vector<std::uint8_t>>();
}

std::vector<CodePattern> DataCodeFinder::patterns(bool base_stats, bool type_names, bool type_chart,
                                                  bool items) {
    std::vector<CodePattern> patterns;
    if (base_stats) {
        patterns.push_back(
            masked_pattern(base_stats_function.code(), [this](std::uint64_t place, auto code) {
                // Whether the table has room is judged once the species count is known.
                if (const std::optional<std::uint32_t> table =
                        base_stats_named_by(place, code, file_size_, 0)) {
                    base_stats_.push_back(*table);
                }
            }));
    }
    if (type_names) {
        patterns.push_back(
            masked_pattern(type_names_function.code(), [this](std::uint64_t place, auto code) {
                if (const std::optional<std::uint32_t> table =
                        type_names_named_by(place, code, file_size_)) {
                    type_names_.push_back(*table);
                }
            }));
    }
    if (type_chart) {
        CodePattern chart =
            masked_pattern(type_chart_function.code(), [this](std::uint64_t place, auto code) {
                if (const std::optional<std::uint32_t> table =
                        type_chart_named_by(place, code, file_size_)) {
                    type_charts_.push_back(*table);
                }
            });
        // The matched span is made to reach the literal, so type_chart_named_by can read the word
        // whichever of its two places it lands on.
        chart.size = type_chart_code_size;  // up to the literal
        patterns.push_back(std::move(chart));
    }
    if (items) {
        CodePattern item_code =
            masked_pattern(item_name_function.code(), [this](std::uint64_t place, auto code) {
                if (const std::optional<std::uint32_t> table =
                        item_table_named_by(place, code, file_size_)) {
                    item_tables_.push_back(*table);
                }
            });
        // The span includes the literal word, so loaded_word can read code[item_table_word_at] in
        // every match.
        item_code.size = item_table_word_at + 4;  // with the literal
        patterns.push_back(std::move(item_code));
    }
    return patterns;
}

std::optional<BaseStatsTable> DataCodeFinder::base_stats_table(std::uint16_t count) const {
    // The check here only compares sizes and never reads, so it cannot fail, and `*table` is used
    // without a failure check.
    Result<std::optional<std::uint32_t>> table =
        one_copy(base_stats_, [&](std::uint32_t place) -> Result<bool> {
            return place + base_stats_size(count) <= reachable_end(file_size_);
        });
    if (!*table) return std::nullopt;
    return BaseStatsTable{**table, count};
}

std::optional<std::uint32_t> DataCodeFinder::type_names_table() const {
    // Exactly one recorded copy is required. No content is read here.
    if (type_names_.size() != 1) return std::nullopt;
    return type_names_.front();
}

Result<std::optional<TypeChartTable>> DataCodeFinder::type_chart(File& rom) const {
    std::optional<std::uint16_t> size;
    Result<std::optional<std::uint32_t>> table =
        one_copy(type_charts_, [&](std::uint32_t place) -> Result<bool> {
            Result<std::optional<std::vector<std::uint8_t>>> chart =
                read_type_chart(rom, place, file_size_);
            if (!chart) return chart.failure();
            if (!*chart) return false;
            size = static_cast<std::uint16_t>((*chart)->size());
            return true;
        });
    if (!table) return table.failure();
    if (!*table) return std::optional<TypeChartTable>();
    return std::optional(TypeChartTable{**table, *size});
}

Result<std::optional<ItemTable>> DataCodeFinder::item_table(File& rom, std::uint16_t count) const {
    Result<std::optional<std::uint32_t>> table =
        one_copy(item_tables_, [&](std::uint32_t place) -> Result<bool> {
            // Each distinct place is read for up to `count` entries, so every candidate costs
            // reads of the file.
            return holds_items(rom, place, count, file_size_);
        });
    if (!table) return table.failure();
    if (!*table) return std::optional<ItemTable>();
    return std::optional(ItemTable{**table, count});
}

Result<DataConfirmed> confirm_data_tables(File& rom, const Header& header, std::uint64_t file_size,
                                          Places& places) {
    DataConfirmed confirmed;
    const DataTables* build = known_data_tables(header);
    // An unknown build confirms nothing and leaves `places` untouched.
    if (build == nullptr) return confirmed;

    // The base stats need the name table's species count, so without a name table they are never
    // confirmed here.
    if (places.name_table) {
        const std::uint16_t count = places.name_table->count;
        Result<bool> stats = holds_retail_stats(rom, build->base_stats, file_size);
        if (!stats) return stats.failure();
        if (*stats &&
            place_named_by(cartridge_base + build->base_stats, file_size, base_stats_size(count))) {
            confirmed.base_stats = true;
            places.base_stats_table = BaseStatsTable{build->base_stats, count};
        }
    }

    Result<bool> names = holds_english_type_names(rom, build->type_names, file_size);
    if (!names) return names.failure();
    if (*names) {
        confirmed.type_names = true;
        places.type_names_table = build->type_names;
    }

    // A retail chart ends within one block: reading no further keeps the open of a ROM whose
    // known place holds something else short.
    Result<std::optional<std::vector<std::uint8_t>>> chart =
        read_type_chart(rom, build->type_chart, file_size, chart_block_entries - 1);
    if (!chart) return chart.failure();
    if (*chart && holds_retail_factors(**chart)) {
        confirmed.type_chart = true;
        places.type_chart =
            TypeChartTable{build->type_chart, static_cast<std::uint16_t>((*chart)->size())};
    }

    // The item count comes from the game found by its code, so the items are checked only for a
    // game that game_of finds.
    if (const Game* game = game_of(header.game_code)) {
        Result<bool> items = holds_items(rom, build->items, game->item_count, file_size);
        if (!items) return items.failure();
        if (*items) {
            confirmed.items = true;
            places.item_table = ItemTable{build->items, game->item_count};
        }
    }
    return confirmed;
}

}  // namespace kestrivo::rom
