#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "rom/games/code_search.h"

namespace kestrivo::rom {

// FireRed and LeafGreen set the starters in the lab's scripts, not through a table. Each of the
// three Poké Balls runs a script that sets the ball's slot (0, 1, 2 from left to right), the
// player's species, the rival's species and the rival's ball:
//   6A 5A 16 01 40 SS 00 16 02 40 ?? ?? 16 03 40 ?? ?? 16 04 40 ?? 00 21 ?? ?? 03 00 06 04
// Script bytes lie anywhere, not on a halfword.
inline constexpr std::size_t ball_script_size = 29;
inline constexpr std::size_t ball_count = 3;
inline constexpr std::size_t ball_slot_at = 5;
inline constexpr std::size_t ball_player_species_at = 10;  // u16
inline constexpr std::size_t ball_rival_species_at = 15;   // u16

// The one script that gives the starter (`givemon`), with the level of all three balls at +3
// and the item it holds at +4 (16 bits, 0 in the retail builds):
//   79 02 40 LL II II 00 00 00 00 00 00 00 00 00 19 31 40 01 40 7D 00 02 40
inline constexpr std::size_t level_script_size = 24;
inline constexpr std::size_t level_script_level_at = 3;
inline constexpr std::size_t level_script_item_at = 4;
inline constexpr std::size_t level_script_anchor_at = 15;
inline constexpr std::array<std::uint8_t, 9> level_script_anchor{0x19, 0x31, 0x40, 0x01, 0x40,
                                                                 0x7D, 0x00, 0x02, 0x40};

// The bytes of ball `ball`'s script with these species, as a retail build has them.
std::array<std::uint8_t, ball_script_size> ball_script_bytes(unsigned ball, std::uint16_t player,
                                                             std::uint16_t rival);

// Whether the bytes are ball `ball`'s script, whatever its species.
bool is_ball_script(std::span<const std::uint8_t> bytes, unsigned ball);

// The bytes of the script that gives the starter, with this level and held item.
std::array<std::uint8_t, level_script_size> level_script_bytes(std::uint8_t level,
                                                               std::uint16_t item = 0);

// Whether the bytes are that script, whatever its level and item.
bool is_level_script(std::span<const std::uint8_t> bytes);

// Collects the copies of the three ball scripts and of the level script that a search sees.
class BallScriptFinder {
  public:
    BallScriptFinder() = default;
    BallScriptFinder(const BallScriptFinder&) = delete;
    BallScriptFinder& operator=(const BallScriptFinder&) = delete;

    // The three balls share one pattern, the bytes before the slot; the level has its own.
    std::array<CodePattern, 2> patterns();
    // Where each ball's script starts, if each was seen exactly once: a script found twice leaves
    // no telling which one the game runs.
    std::optional<std::array<std::uint32_t, ball_count>> scripts() const;
    // The level byte, if its script was seen exactly once.
    std::optional<std::uint32_t> level() const;

  private:
    // The first copy seen, and whether there was another: junk may hold countless copies.
    struct OnlyCopy {
        std::optional<std::uint32_t> place;
        bool more = false;
        void add(std::uint64_t at);
        std::optional<std::uint32_t> found() const { return more ? std::nullopt : place; }
    };
    std::array<OnlyCopy, ball_count> balls_;
    OnlyCopy level_;
};

}  // namespace kestrivo::rom
