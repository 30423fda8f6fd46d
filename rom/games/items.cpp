/*
 * Reads a game's item table into names and key-item flags, and finds, reads and rewrites the item
 * a starter is given. held_item_place works out the item's place from the level's place. In ball
 * scripts it is a little-endian halfword at a fixed distance after the level. Otherwise it is a
 * give code that starts give_level_at bytes before the level. held_item and held_item_changes then
 * read or write that place in whichever of the two forms it has.
 */
#include "rom/games/items.h"

#include <array>

#include "rom/games/ball_scripts.h"
#include "rom/games/cartridge.h"
#include "rom/games/species_data_code.h"
#include "rom/games/starter_code.h"

namespace kestrivo::rom {

// All count entries come in one read, in number order, and each is item_entry_size bytes. An item
// counts as a key item only where its importance byte is exactly 1.
Result<std::vector<Item>> read_items(File& rom, const ItemTable& table, Charset charset) {
    std::vector<std::uint8_t> bytes(std::size_t{table.count} * item_entry_size);
    if (Status read = rom.read_at(table.offset, bytes); !read) return read.failure();
    std::vector<Item> items;
    items.reserve(table.count);
    for (std::size_t number = 0; number < table.count; ++number) {
        const auto entry = std::span(bytes).subspan(number * item_entry_size, item_entry_size);
        items.push_back(
            {decode_name(entry.first(item_name_size), charset), entry[item_importance_at] == 1});
    }
    return items;
}

std::optional<ItemPlace> held_item_place(const Places& places) {
    if (!places.level_offset) return std::nullopt;
    if (places.starters_in_scripts) {
        // The item's halfword follows the level in the same script, so its place is the level's
        // place plus the distance between their positions in the script.
        return ItemPlace{*places.level_offset + static_cast<std::uint32_t>(level_script_item_at -
                                                                           level_script_level_at),
                         2, false};
    }
    // A level offset smaller than give_level_at would wrap the unsigned subtraction, so it gives
    // no place.
    if (*places.level_offset < give_level_at) return std::nullopt;
    return ItemPlace{*places.level_offset - static_cast<std::uint32_t>(give_level_at),
                     give_code_size, true};
}

std::optional<std::uint16_t> held_item(const ItemPlace& place,
                                       std::span<const std::uint8_t> bytes) {
    // A span too short for the place gives none rather than a read past its end.
    if (bytes.size() < place.size) return std::nullopt;
    if (place.give_code) return give_code_item(bytes.data());
    return little_endian_halfword(bytes.data());
}

std::vector<Change> held_item_changes(const ItemPlace& place, std::uint16_t item) {
    if (!place.give_code) {
        // Low byte first: item 0x0123 is written as 23 01.
        return {{PlaceKind::item,
                 place.offset,
                 {static_cast<std::uint8_t>(item & 0xFF), static_cast<std::uint8_t>(item >> 8)}}};
    }
    // The level byte and its instruction stay; the bytes before and after them change.
    const std::array<std::uint8_t, give_code_size> code = give_code_bytes(0, item);
    // The code is built with level 0, but that byte never reaches the ROM. The changes are the run
    // before give_level_at and the run from give_level_at + 2 to the end.
    const auto after_level = static_cast<std::ptrdiff_t>(give_level_at + 2);
    return {{PlaceKind::item, place.offset, {code.begin(), code.begin() + give_level_at}},
            {PlaceKind::item,
             place.offset + static_cast<std::uint32_t>(after_level),
             {code.begin() + after_level, code.end()}}};
}

}  // namespace kestrivo::rom
