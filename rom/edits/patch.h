#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "rom/change.h"
#include "rom/files/file.h"
#include "rom/result.h"

namespace kestrivo::rom {

enum class PatchFormat { ips, bps };

// The format that a patch file's name asks for: .ips or .bps, in any case; none for any other.
std::optional<PatchFormat> patch_format(const std::filesystem::path& file);

// The format of that name, "ips" or "bps", in any case; none for any other.
std::optional<PatchFormat> patch_format_named(std::string_view name);

// The bytes that a patch puts into the ROM, by their offset.
using ByteChanges = std::map<std::uint64_t, std::uint8_t>;

// The bytes of a list of changes; where two overlap, the later one's.
ByteChanges byte_changes(std::span<const Change> changes);

// IPS gives a record three bytes of offset and two of size, and reads a record that would start
// at "EOF" as the end of the patch.
inline constexpr std::uint32_t ips_end_marker = 0x454F46;
inline constexpr std::uint64_t ips_offset_limit = 0x1000000;

// An IPS patch with a record for each run of changed bytes; none when IPS cannot say one of them.
std::optional<std::vector<std::uint8_t>> ips_patch(const ByteChanges& changes);

// What a BPS patch needs of the whole ROM, read once.
struct BpsSource {
    std::uint64_t size = 0;
    std::uint32_t source_crc = 0;  // of the ROM as it is
    std::uint32_t target_crc = 0;  // of the ROM with the changes made
};

// Reads the open ROM in blocks for both CRC-32s; every change must lie inside the file.
rom::Result<BpsSource> read_bps_source(rom::File& rom, const ByteChanges& changes);

// A BPS patch that copies the ROM but for the changes, with its three CRC-32s.
std::vector<std::uint8_t> bps_patch(const BpsSource& source, const ByteChanges& changes);

// Writes the file whole or not at all: into a new file beside it, flushed, then renamed over it.
// A symbolic link is followed to the file that it names, which is replaced there, or made there
// where it does not exist yet; a folder, a device or a pipe is refused (not_a_file). On failure
// nothing of it is left behind.
rom::Status write_whole_file(const std::filesystem::path& file,
                             std::span<const std::uint8_t> bytes);

}  // namespace kestrivo::rom
