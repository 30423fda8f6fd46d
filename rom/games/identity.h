#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "rom/change.h"
#include "rom/files/file.h"
#include "rom/games/header.h"
#include "rom/games/items.h"
#include "rom/games/oak_words.h"
#include "rom/games/places.h"
#include "rom/games/rival.h"
#include "rom/result.h"
#include "rom/text/names.h"

namespace kestrivo::rom {

// What a ROM is: its header, its places, the rival's parties that carry the starters' lines, and
// the species' names where its name table was found. Two identifications of the same file are
// equal, also after a save changed the species stored there; a list of changes is written only
// into a file that is still identified the same way and whose places still hold what they held
// when it was read.
struct Identity {
    Header header;
    Places places;
    Rival rival;
    // The bytes of each place that a save may write (the table, the level, the first battle's
    // code, the held item's code, the rival's species, Professor Oak's messages and their
    // addresses), as they were read.
    std::vector<Change> held;
    std::optional<SpeciesNames> names;
    // The items as the item table names them, where it was found.
    std::optional<std::vector<Item>> items = std::nullopt;
    // FireRed and LeafGreen: Professor Oak's message at each ball, where the balls' questions
    // were found; none for a ball whose message does not end.
    std::optional<std::array<std::optional<OakMessage>, 3>> oak_messages = std::nullopt;

    friend bool operator==(const Identity& a, const Identity& b);
};

// Reads the header, searches the places, then reads the rival's parties, the species' names, the
// items and Professor Oak's messages, through one open handle.
Result<Identity> identify(File& rom);

// The items a starter may be given, by number from 0 on, as the lists show them: the ROM's own
// names ("Kein Item" for item 0; key items too, which a save refuses), or where its item table was
// not found the numbers of as many items as the game has. Empty where the item's place was not
// found.
std::vector<std::string> item_list(const Identity& rom);

// Opens the ROM for reading only, identifies it and closes it again.
Result<Identity> identify_rom(const std::filesystem::path& rom);

}  // namespace kestrivo::rom
