#pragma once

// The items of a game, and the one the starter holds when the game gives it.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "rom/change.h"
#include "rom/files/file.h"
#include "rom/games/places.h"
#include "rom/games/species_tables.h"
#include "rom/text/names.h"

namespace kestrivo::rom {

// An item as the ROM's item table has it.
struct Item {
    std::optional<std::string> name;  // none where its name does not decode
    bool key = false;                 // a key item, which no Pokémon may hold

    friend bool operator==(const Item&, const Item&) = default;
};

// The ROM's items in number order, item 0 ("no item") first.
Result<std::vector<Item>> read_items(File& rom, const ItemTable& table, Charset charset);

// Where the game gives the starter its held item: the give code of the Hoenn games (twelve bytes
// around the level byte) or the 16-bit item of the `givemon` script in FireRed and LeafGreen.
struct ItemPlace {
    std::uint32_t offset;
    std::size_t size;
    bool give_code;

    friend bool operator==(const ItemPlace&, const ItemPlace&) = default;
};

// The place of the held item, which the level's place tells; none without the level.
std::optional<ItemPlace> held_item_place(const Places& places);

// The item that the place's bytes give; none where they are not the code we know.
std::optional<std::uint16_t> held_item(const ItemPlace& place, std::span<const std::uint8_t> bytes);

// The changes that make the place give `item`. The level byte inside a give code is left to the
// level's own change, so the two never overlap.
std::vector<Change> held_item_changes(const ItemPlace& place, std::uint16_t item);

}  // namespace kestrivo::rom
