#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "rom/files/file.h"
#include "rom/games/cartridge.h"
#include "rom/games/code_search.h"

namespace kestrivo::rom {

// The game's function that reads the three starters (Thumb code), the same in every release of
// Ruby, Sapphire and Emerald; a little-endian word follows it at once: the table's address on the
// cartridge bus.
inline constexpr std::array<std::uint8_t, 24> starter_function{
    0x00, 0xB5, 0x00, 0x04, 0x01, 0x0C, 0x03, 0x29, 0x00, 0xD9, 0x00, 0x21,
    0x02, 0x48, 0x49, 0x00, 0x09, 0x18, 0x08, 0x88, 0x02, 0xBC, 0x08, 0x47,
};
inline constexpr std::size_t table_word_size = 4;

// Right after calling that function, the game gives the chosen starter: a Thumb `bl` to the
// function (4 bytes), `lsls r0, r0, #16; lsrs r0, r0, #16`, then twelve bytes that set the
// level and the held item for the `bl` that gives it (the give code), in one of two forms:
//   00 21 00 91 01 91 LV 21 IT 22 00 23   the game's own, for items 0 to 255 (movs r2, #item)
//   HI 22 12 02 LO 32 LV 21 00 23 00 23   ours, for items above 255 (movs, lsls, adds r2)
// The called function takes r1, r2 and r3 only, so both give the same starter.
inline constexpr std::size_t call_size = 4;
inline constexpr std::array<std::uint8_t, 4> after_starter_call{0x00, 0x04, 0x00, 0x0C};
inline constexpr std::size_t give_code_size = 12;
inline constexpr std::size_t give_level_at = 6;
inline constexpr std::uint8_t movs_r1 = 0x21;
// From the `bl` to the give code, and to the level byte.
inline constexpr std::size_t give_code_after_call = call_size + after_starter_call.size();
inline constexpr std::size_t level_after_call = give_code_after_call + give_level_at;
// The `bl`, the four bytes and the give code.
inline constexpr std::size_t level_call_size = give_code_after_call + give_code_size;

// The give code for this level and held item, in the game's own form where the item allows.
std::array<std::uint8_t, give_code_size> give_code_bytes(std::uint8_t level, std::uint16_t item);

// The held item that the give code at `bytes` gives, in either form; none where the bytes are
// no give code.
std::optional<std::uint16_t> give_code_item(const std::uint8_t* bytes);

// Whether the give code at `bytes` sets the level: the game's own form up to the level, or the
// long form.
bool gives_level(const std::uint8_t* bytes);

// The table that a word names, if it lies inside a file of this size with room for all six bytes.
std::optional<std::uint32_t> table_named_by(std::uint32_t word, std::uint64_t file_size);

// Where a Thumb `bl` at `call` goes, if these four bytes are one.
std::optional<std::int64_t> call_target(std::uint64_t call, const std::uint8_t* bytes);

// Whether the bytes from a `bl` on are the call that gives the starter's level after calling the
// function at `function`.
bool is_level_call(std::uint64_t call, const std::uint8_t* bytes, std::uint32_t function);

// Collects what a search sees of the starter code and judges it afterwards.
class StarterCodeFinder {
  public:
    explicit StarterCodeFinder(std::uint64_t file_size) : file_size_(file_size) {}
    StarterCodeFinder(const StarterCodeFinder&) = delete;
    StarterCodeFinder& operator=(const StarterCodeFinder&) = delete;

    // What search_code looks for: the function with its word, and the calls that give the level
    // in either form of the give code.
    std::array<CodePattern, 3> patterns();

    // Whether any copy of the function was seen, usable or not: then the code decides alone.
    bool seen() const { return !copies_.empty(); }
    // The table that every copy whose word names a place inside the file names, if there is one
    // and no copy names another.
    std::optional<std::uint32_t> table() const;
    // The level byte, where exactly one call goes to a copy of the function that names the table.
    std::optional<std::uint32_t> level() const;

  private:
    struct Copy {
        std::uint32_t function;
        std::optional<std::uint32_t> table;
    };
    struct LevelCall {
        std::uint64_t call;
        std::int64_t target;
    };

    std::uint64_t file_size_;
    std::vector<Copy> copies_;
    std::vector<LevelCall> calls_;
    bool too_many_calls_ = false;
};

}  // namespace kestrivo::rom
