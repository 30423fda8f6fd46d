#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace kestrivo::rom {

// The GBA BIOS's LZ77 data: a 0x10 byte, the unpacked size (24 bits, low byte first), then blocks
// in groups of eight, each group after a flag byte whose set bits (highest first) mark
// back-references: 3 to 18 bytes from up to 4096 bytes back.
inline constexpr std::uint8_t lz77_kind = 0x10;
inline constexpr std::size_t lz77_header_size = 4;

// The unpacked size the data declares; none where it is no LZ77 data.
std::optional<std::size_t> lz77_size(std::span<const std::uint8_t> packed);

// The most packed bytes that data of this unpacked size can take: every block a literal.
std::size_t lz77_packed_bound(std::size_t unpacked);

// Unpacks the data. None where it is no LZ77 data, declares more than `largest` bytes, runs past
// its input, or refers to bytes before its start.
std::optional<std::vector<std::uint8_t>> lz77_unpack(std::span<const std::uint8_t> packed,
                                                     std::size_t largest);

}  // namespace kestrivo::rom
