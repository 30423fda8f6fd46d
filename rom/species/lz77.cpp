/*
 * Reads the LZ77 data that the header describes. lz77_size takes the declared size from the
 * four-byte header, and lz77_packed_bound gives the most input that size can need. lz77_unpack
 * decodes the data, checking every read against the end of the input.
 */
#include "rom/species/lz77.h"

namespace kestrivo::rom {

std::optional<std::size_t> lz77_size(std::span<const std::uint8_t> packed) {
    if (packed.size() < lz77_header_size || packed[0] != lz77_kind) return std::nullopt;
    // Example: the header 10 00 08 00 declares 0x000800, which is 2048 bytes.
    return std::size_t{packed[1]} | std::size_t{packed[2]} << 8 | std::size_t{packed[3]} << 16;
}

std::size_t lz77_packed_bound(std::size_t unpacked) {
    // One flag byte is needed for each group of up to eight literals. For example, 10 unpacked
    // bytes take at most 4 + 10 + 2 = 16.
    return lz77_header_size + unpacked + (unpacked + 7) / 8;
}

std::optional<std::vector<std::uint8_t>> lz77_unpack(std::span<const std::uint8_t> packed,
                                                     std::size_t largest) {
    const std::optional<std::size_t> size = lz77_size(packed);
    // Refusing sizes over largest before the reserve keeps a bad header from asking for almost 16
    // MiB.
    if (!size || *size > largest) return std::nullopt;
    std::vector<std::uint8_t> out;
    out.reserve(*size);
    std::size_t at = lz77_header_size;
    while (out.size() < *size) {
        if (at >= packed.size()) return std::nullopt;
        const std::uint8_t flags = packed[at++];
        // A group may end early once the declared size is reached; leftover flag bits and any
        // input after them are ignored.
        for (int block = 7; block >= 0 && out.size() < *size; --block) {
            if ((flags >> block & 1) == 0) {
                if (at >= packed.size()) return std::nullopt;
                out.push_back(packed[at++]);
                continue;
            }
            if (at + 2 > packed.size()) return std::nullopt;
            // Example: the bytes 0x20 0x05 copy 2 + 3 = 5 bytes from 0x005 + 1 = 6 bytes back.
            const std::size_t length = std::size_t{packed[at]} >> 4 & 0xF;
            const std::size_t distance =
                ((std::size_t{packed[at]} & 0xF) << 8 | std::size_t{packed[at + 1]}) + 1;
            at += 2;
            if (distance > out.size()) return std::nullopt;
            // A back-reference may overlap what it writes; the game stops at the declared size.
            for (std::size_t k = 0; k < length + 3 && out.size() < *size; ++k) {
                out.push_back(out[out.size() - distance]);
            }
        }
    }
    return out;
}

}  // namespace kestrivo::rom
