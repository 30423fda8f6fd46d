#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "rom/files/file.h"

namespace kestrivo::rom {

// Thumb code lies on halfwords; the games' scripts lie anywhere.
inline constexpr std::size_t thumb_alignment = 2;
inline constexpr std::size_t script_alignment = 1;

// Pieces of the game's code to look for, each found by an exact run of its bytes.
struct CodePattern {
    std::span<const std::uint8_t> anchor;  // the bytes searched for
    std::size_t before = 0;                // bytes of the piece in front of the anchor
    std::size_t size = 0;                  // bytes of the whole piece, from its start
    // Called for each piece whose start lies on a multiple of `alignment` and whose bytes all
    // lie inside the file; `bytes` holds exactly `size` bytes from `place` on.
    std::function<void(std::uint64_t place, std::span<const std::uint8_t> bytes)> take;
    std::size_t alignment = thumb_alignment;
};

// Reads the file's first `end` bytes once, front to back, in blocks, and hands every piece that
// the patterns find to their `take`, in file order for each pattern.
Status search_code(File& rom, std::uint64_t end, std::span<const CodePattern> patterns);

}  // namespace kestrivo::rom
