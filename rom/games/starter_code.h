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

// Right after calling that function, the game gives the chosen starter its level: a Thumb `bl`
// to the function (4 bytes), these 10 bytes, then `movs r1, #level` (the level byte, then 0x21).
inline constexpr std::size_t call_size = 4;
inline constexpr std::array<std::uint8_t, 10> level_code{0x00, 0x04, 0x00, 0x0C, 0x00,
                                                         0x21, 0x00, 0x91, 0x01, 0x91};
inline constexpr std::uint8_t movs_r1 = 0x21;
// From the `bl` to the level byte.
inline constexpr std::size_t level_after_call = call_size + level_code.size();
// The `bl`, the 10 bytes, the level and its instruction.
inline constexpr std::size_t level_call_size = level_after_call + 2;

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

    // What search_code looks for: the function with its word, and the calls that give the level.
    std::array<CodePattern, 2> patterns();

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
