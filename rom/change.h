#pragma once

#include <cstdint>
#include <vector>

namespace kestrivo::rom {

// What a place holds, for messages that name it: the starter table, or a ball's script in a game
// that keeps its starters there, the level, the first battle, a rival's party, the held item,
// Professor Oak's message at a ball (its address, its words, the free space it moved into).
enum class PlaceKind {
    starters,
    ball_script,
    level,
    opponent,
    opponent_level,
    rival,
    item,
    message
};

// New bytes for one place.
struct Change {
    PlaceKind kind;
    std::uint32_t offset;
    std::vector<std::uint8_t> bytes;

    friend bool operator==(const Change&, const Change&) = default;
};

}  // namespace kestrivo::rom
