#pragma once

#include <cstdint>

namespace kestrivo::rom {

// The species' name table, as the game's code names it.
struct NameTable {
    std::uint32_t offset = 0;     // in the file
    std::uint16_t count = 0;      // species values 0 to count - 1
    std::uint8_t entry_size = 0;  // bytes of one entry
    std::uint16_t longest = 0;    // characters of the longest name, before its end byte

    friend bool operator==(const NameTable&, const NameTable&) = default;
};

// The front pictures' or their palettes' table: an 8-byte entry per species value, a pointer
// first.
struct SpeciesTable {
    std::uint32_t offset = 0;  // in the file
    std::uint16_t count = 0;   // the highest species value the code lets through

    friend bool operator==(const SpeciesTable&, const SpeciesTable&) = default;
};

// The base-stats table: a 28-byte entry per species value.
struct BaseStatsTable {
    std::uint32_t offset = 0;  // in the file
    std::uint16_t count = 0;   // species values 0 to count - 1

    friend bool operator==(const BaseStatsTable&, const BaseStatsTable&) = default;
};

// The type chart: triples of attacking type, defending type and factor, ended by 0xFF.
struct TypeChartTable {
    std::uint32_t offset = 0;  // in the file
    std::uint16_t size = 0;    // bytes up to its end byte and with it

    friend bool operator==(const TypeChartTable&, const TypeChartTable&) = default;
};

// The item table: a 44-byte entry per item, its name first.
struct ItemTable {
    std::uint32_t offset = 0;  // in the file
    std::uint16_t count = 0;   // items 0 to count - 1, as many as the game has

    friend bool operator==(const ItemTable&, const ItemTable&) = default;
};

}  // namespace kestrivo::rom
