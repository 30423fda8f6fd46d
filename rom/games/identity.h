#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "rom/change.h"
#include "rom/files/file.h"
#include "rom/games/header.h"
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
    // code, the rival's species), as they were read.
    std::vector<Change> held;
    std::optional<SpeciesNames> names;

    friend bool operator==(const Identity& a, const Identity& b);
};

// Reads the header, searches the places, then reads the rival's parties and the species' names,
// through one open handle.
Result<Identity> identify(File& rom);

// Opens the ROM for reading only, identifies it and closes it again.
Result<Identity> identify_rom(const std::filesystem::path& rom);

}  // namespace kestrivo::rom
