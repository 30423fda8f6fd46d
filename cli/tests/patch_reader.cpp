/*
 * Applies IPS and BPS patches to a byte vector, so tests can check the patches the program writes
 * with readers that do not share its writer. apply_ips walks records made of an offset, a size and
 * bytes, or a run of one byte, until the end marker, and grows the source when a record reaches
 * past its end. apply_bps decodes BPS variable-length numbers through a lambda that shares the
 * read position and a malformed flag with the loop. It rebuilds the target from source-read and
 * target-read actions, then checks the footer's three CRC-32s, computed by crc_of and read by
 * little_endian_32.
 */
#include "patch_reader.h"

#include <zlib.h>

#include <algorithm>

namespace kestrivo::cli::testing {

namespace {

// zlib's CRC-32 of the whole buffer in one call, started from the value crc32 gives for no data.
std::uint32_t crc_of(const std::uint8_t* bytes, std::size_t size) {
    return static_cast<std::uint32_t>(crc32(crc32(0, nullptr, 0), bytes, static_cast<uInt>(size)));
}

// Reads four bytes at at, least significant first: 78 56 34 12 gives 0x12345678. The caller must
// leave four bytes after at.
std::uint32_t little_endian_32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t k = 4; k-- > 0;) value = value << 8 | bytes[at + k];
    return value;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> apply_ips(const std::vector<std::uint8_t>& patch,
                                                   std::vector<std::uint8_t> source) {
    // Eight bytes is the header plus the end marker with no records. Only the literal's first five
    // characters are compared, not its terminating zero.
    if (patch.size() < 8 || !std::equal(patch.begin(), patch.begin() + 5, "PATCH")) {
        return std::nullopt;
    }
    std::size_t at = 5;
    // Fewer than three bytes left cannot hold an offset or the marker, so the loop ends and the
    // patch is refused below.
    while (at + 3 <= patch.size()) {
        // Offsets are 24-bit big-endian: 08 21 A8 is 0x0821A8.
        const std::size_t offset = std::size_t{patch[at]} << 16 | std::size_t{patch[at + 1]} << 8 |
                                   std::size_t{patch[at + 2]};
        at += 3;
        // The end marker EOF, read as a big-endian offset, is 0x454F46. It ends the patch only as
        // its last three bytes, so any bytes after it refuse the patch.
        if (offset == 0x454F46) return at == patch.size() ? std::optional(source) : std::nullopt;
        if (at + 2 > patch.size()) return std::nullopt;
        std::size_t size = std::size_t{patch[at]} << 8 | std::size_t{patch[at + 1]};
        at += 2;
        std::vector<std::uint8_t> data;
        if (size == 0) {  // run-length record: a count and one byte
            if (at + 3 > patch.size()) return std::nullopt;
            size = std::size_t{patch[at]} << 8 | std::size_t{patch[at + 1]};
            // A count of zero gives an empty record, which still grows the source up to its offset
            // below.
            data.assign(size, patch[at + 2]);
            at += 3;
        } else {
            if (at + size > patch.size()) return std::nullopt;
            data.assign(patch.begin() + static_cast<std::ptrdiff_t>(at),
                        patch.begin() + static_cast<std::ptrdiff_t>(at + size));
            at += size;
        }
        // Records past the end grow the source, and resize fills the new bytes with zero.
        if (source.size() < offset + size) source.resize(offset + size);
        std::copy(data.begin(), data.end(), source.begin() + static_cast<std::ptrdiff_t>(offset));
    }
    return std::nullopt;  // no end marker
}

std::optional<std::vector<std::uint8_t>> apply_bps(const std::vector<std::uint8_t>& patch,
                                                   const std::vector<std::uint8_t>& source) {
    // Nineteen bytes is the magic, three one-byte numbers for the sizes and the metadata length,
    // and the twelve footer bytes.
    if (patch.size() < 4 + 3 + 12 || !std::equal(patch.begin(), patch.begin() + 4, "BPS1")) {
        return std::nullopt;
    }
    // The footer holds the source, target and patch CRC-32s in that order, so the actions and
    // their numbers must stop before it.
    const std::size_t actions_end = patch.size() - 12;
    std::size_t at = 4;
    bool malformed = false;
    // Each byte adds its low seven bits times shift, and a set high bit ends the number. Each
    // further byte also adds the new shift, so no value has two encodings: bytes 05 80 give 5,
    // then 5 + 128, then 0 × 128 more, which is 133. Running into the footer, or past nine bytes,
    // sets malformed and returns what was read so far.
    auto number = [&] {
        std::uint64_t value = 0;
        std::uint64_t shift = 1;
        while (true) {
            if (at >= actions_end || shift > (1ull << 56)) {
                malformed = true;
                return value;
            }
            const std::uint8_t byte = patch[at++];
            value += (byte & 0x7Fu) * shift;
            if (byte & 0x80) return value;
            shift <<= 7;
            value += shift;
        }
    };
    const std::uint64_t source_size = number();
    const std::uint64_t target_size = number();
    // The metadata's length is skipped without reading the metadata.
    at += number();  // metadata
    // malformed is checked once for all three numbers. The source must be exactly the size the
    // patch was made for.
    if (malformed || source_size != source.size() || at > actions_end) return std::nullopt;

    std::vector<std::uint8_t> target;
    while (at < actions_end) {
        const std::uint64_t action = number();
        // The low two bits choose the action and the rest is the length minus one: 20 is a source
        // read of 6 bytes.
        const std::uint64_t length = (action >> 2) + 1;
        // No action may build past the stated target size.
        if (malformed || target.size() + length > target_size) return std::nullopt;
        switch (action & 3) {
            case 0:  // source read: the source's bytes at the same place
                // Copies from the position the target has reached, so the source must be at least
                // that long.
                if (target.size() + length > source.size()) return std::nullopt;
                target.insert(target.end(),
                              source.begin() + static_cast<std::ptrdiff_t>(target.size()),
                              source.begin() + static_cast<std::ptrdiff_t>(target.size() + length));
                break;
            case 1:  // target read: bytes from the patch
                if (at + length > actions_end) return std::nullopt;
                target.insert(target.end(), patch.begin() + static_cast<std::ptrdiff_t>(at),
                              patch.begin() + static_cast<std::ptrdiff_t>(at + length));
                at += length;
                break;
            default:  // the copies with relative offsets: the program never writes them
                return std::nullopt;
        }
    }
    // A target shorter than stated is refused before any CRC is checked.
    if (target.size() != target_size) return std::nullopt;
    // Refuses a patch made from another ROM, even one of the same size.
    if (little_endian_32(patch, actions_end) != crc_of(source.data(), source.size()))
        return std::nullopt;
    if (little_endian_32(patch, actions_end + 4) != crc_of(target.data(), target.size())) {
        return std::nullopt;
    }
    // The patch CRC covers every byte of the patch except its own four.
    if (little_endian_32(patch, actions_end + 8) != crc_of(patch.data(), patch.size() - 4)) {
        return std::nullopt;
    }
    return target;
}

}  // namespace kestrivo::cli::testing
