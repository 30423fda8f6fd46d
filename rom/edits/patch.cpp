#include "rom/edits/patch.h"

#include <zlib.h>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <array>
#include <cstdio>
#include <random>
#include <string>
#include <system_error>

#include "rom/files/file.h"

namespace kestrivo::rom {

namespace {

constexpr std::size_t crc_block_size = 64 * 1024;

// The three-byte and two-byte big-endian numbers of an IPS record.
void put_big_endian(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes) {
    for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

void put_little_endian_32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// beat's variable-length number: seven bits a byte, low bits first, the last byte marked by its
// top bit, and one taken off at each step so that every number has exactly one form.
void put_bps_number(std::vector<std::uint8_t>& out, std::uint64_t value) {
    while (true) {
        const auto low = static_cast<std::uint8_t>(value & 0x7F);
        value >>= 7;
        if (value == 0) {
            out.push_back(static_cast<std::uint8_t>(0x80 | low));
            return;
        }
        out.push_back(low);
        --value;
    }
}

enum class BpsAction : std::uint64_t { source_read = 0, target_read = 1 };

void put_bps_action(std::vector<std::uint8_t>& out, BpsAction action, std::uint64_t length) {
    put_bps_number(out, (length - 1) << 2 | static_cast<std::uint64_t>(action));
}

std::uint32_t crc32_of(std::uint32_t crc, std::span<const std::uint8_t> bytes) {
    return static_cast<std::uint32_t>(::crc32(crc, bytes.data(), static_cast<uInt>(bytes.size())));
}

// A stretch of changed bytes next to each other.
struct Run {
    std::uint64_t offset;
    std::vector<std::uint8_t> bytes;
};

std::vector<Run> runs_of(const ByteChanges& changes) {
    std::vector<Run> runs;
    for (const auto& [offset, byte] : changes) {
        if (runs.empty() || runs.back().offset + runs.back().bytes.size() != offset) {
            runs.push_back({offset, {}});
        }
        runs.back().bytes.push_back(byte);
    }
    return runs;
}

std::string lower_ascii(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// A new file in the same folder as `file`, under a short name of its own: a long target name must
// not make it too long, and nothing that already has the name, a link included, is opened. The
// random part keeps two runs apart.
rom::Result<std::filesystem::path> write_new_file_beside(const std::filesystem::path& file,
                                                         std::span<const std::uint8_t> bytes) {
    std::random_device seed;
    for (int attempt = 0; attempt < 16; ++attempt) {
        char name[32];
        std::snprintf(name, sizeof name, ".kestrivo-%08x%08x.tmp", seed(), seed());
        const std::filesystem::path temporary = file.parent_path() / name;
        rom::Result<rom::File> out = rom::File::open(temporary, rom::OpenMode::create_new);
        if (!out) {
            // Only a name that is taken is worth another try.
            std::error_code error;
            if (std::filesystem::symlink_status(temporary, error).type() ==
                std::filesystem::file_type::not_found) {
                return out.failure();
            }
            continue;
        }
        rom::Status written = out->write_at(0, bytes);
        if (written) written = out->flush();
        if (written) written = out->close();
        if (written) return temporary;
        // Closed first: Windows removes no file that is still open.
        (void)out->close();
        std::error_code error;
        std::filesystem::remove(temporary, error);
        return written.failure();
    }
    return rom::Failure::open_failed;
}

// The path that a write to `file` reaches: each symbolic link followed, a relative one from the
// folder that holds it, up to a file, a name that nothing has yet, or something else, which no
// file may replace.
rom::Result<std::filesystem::path> write_target(std::filesystem::path file) {
    // As many links as Linux follows before it takes them for a loop.
    constexpr int most_links = 40;
    for (int links = 0; links <= most_links; ++links) {
        std::error_code error;
        switch (std::filesystem::symlink_status(file, error).type()) {
            case std::filesystem::file_type::symlink:
                break;
            // A folder that cannot be searched: the new file's open says why.
            case std::filesystem::file_type::none:
            case std::filesystem::file_type::not_found:
            case std::filesystem::file_type::regular:
                return file;
            default:
                return rom::Failure::not_a_file;
        }
        const std::filesystem::path target = std::filesystem::read_symlink(file, error);
        if (error) return rom::Failure::open_failed;
        file = file.parent_path() / target;  // an absolute target takes the place of it all
    }
    return rom::Failure::open_failed;
}

// The rename is on the disk only once the folder that holds the name is.
void sync_folder(const std::filesystem::path& folder) {
#ifndef _WIN32
    const int descriptor = ::open(folder.empty() ? "." : folder.c_str(),
                                  O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return;
    (void)::fsync(descriptor);
    ::close(descriptor);
#else
    (void)folder;  // MoveFileEx, under std::filesystem::rename, writes the folder through
#endif
}

}  // namespace

std::optional<PatchFormat> patch_format(const std::filesystem::path& file) {
    const std::string extension = file.extension().string();
    if (extension.empty()) return std::nullopt;
    return patch_format_named(std::string_view(extension).substr(1));
}

std::optional<PatchFormat> patch_format_named(std::string_view name) {
    const std::string lower = lower_ascii(std::string(name));
    if (lower == "ips") return PatchFormat::ips;
    if (lower == "bps") return PatchFormat::bps;
    return std::nullopt;
}

ByteChanges byte_changes(std::span<const Change> changes) {
    ByteChanges bytes;
    for (const Change& change : changes) {
        for (std::size_t k = 0; k < change.bytes.size(); ++k) {
            bytes[change.offset + k] = change.bytes[k];
        }
    }
    return bytes;
}

std::optional<std::vector<std::uint8_t>> ips_patch(const ByteChanges& changes) {
    std::vector<std::uint8_t> patch{'P', 'A', 'T', 'C', 'H'};
    for (const Run& run : runs_of(changes)) {
        if (run.offset + run.bytes.size() > ips_offset_limit || run.offset == ips_end_marker ||
            run.bytes.size() > 0xFFFF) {
            return std::nullopt;
        }
        put_big_endian(patch, run.offset, 3);
        put_big_endian(patch, run.bytes.size(), 2);
        patch.insert(patch.end(), run.bytes.begin(), run.bytes.end());
    }
    patch.insert(patch.end(), {'E', 'O', 'F'});
    return patch;
}

rom::Result<BpsSource> read_bps_source(rom::File& rom, const ByteChanges& changes) {
    const rom::Result<std::uint64_t> size = rom.size();
    if (!size) return size.failure();
    if (!changes.empty() && changes.rbegin()->first >= *size) return rom::Failure::place_past_end;
    BpsSource source;
    source.size = *size;
    source.source_crc = crc32_of(0, {});
    source.target_crc = source.source_crc;
    std::vector<std::uint8_t> block(crc_block_size);
    for (std::uint64_t offset = 0; offset < source.size; offset += block.size()) {
        const std::span<std::uint8_t> read(
            block.data(),
            static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), source.size - offset)));
        if (rom::Status got = rom.read_at(offset, read); !got) return got.failure();
        source.source_crc = crc32_of(source.source_crc, read);
        // The changes that fall into this block, in place of the bytes read.
        for (auto at = changes.lower_bound(offset);
             at != changes.end() && at->first < offset + read.size(); ++at) {
            read[static_cast<std::size_t>(at->first - offset)] = at->second;
        }
        source.target_crc = crc32_of(source.target_crc, read);
    }
    return source;
}

std::vector<std::uint8_t> bps_patch(const BpsSource& source, const ByteChanges& changes) {
    std::vector<std::uint8_t> patch{'B', 'P', 'S', '1'};
    put_bps_number(patch, source.size);
    put_bps_number(patch, source.size);
    put_bps_number(patch, 0);  // no metadata
    std::uint64_t done = 0;    // bytes of the target made so far
    for (const Run& run : runs_of(changes)) {
        if (run.offset > done) put_bps_action(patch, BpsAction::source_read, run.offset - done);
        put_bps_action(patch, BpsAction::target_read, run.bytes.size());
        patch.insert(patch.end(), run.bytes.begin(), run.bytes.end());
        done = run.offset + run.bytes.size();
    }
    if (source.size > done) put_bps_action(patch, BpsAction::source_read, source.size - done);
    put_little_endian_32(patch, source.source_crc);
    put_little_endian_32(patch, source.target_crc);
    put_little_endian_32(patch, crc32_of(crc32_of(0, {}), patch));
    return patch;
}

rom::Status write_whole_file(const std::filesystem::path& file,
                             std::span<const std::uint8_t> bytes) {
    // Renamed over the link itself, the new file would take the link's place and leave the file
    // it names as it was; the new file is made beside that file instead, so that the rename
    // stays within one folder.
    const rom::Result<std::filesystem::path> target = write_target(file);
    if (!target) return target.failure();
    const rom::Result<std::filesystem::path> temporary = write_new_file_beside(*target, bytes);
    if (!temporary) return temporary.failure();
    std::error_code error;
    // A file that is replaced keeps its permissions, as an edit in place would.
    const std::filesystem::file_status replaced = std::filesystem::status(*target, error);
    if (!error && std::filesystem::is_regular_file(replaced)) {
        std::filesystem::permissions(*temporary, replaced.permissions(), error);
    }
    std::filesystem::rename(*temporary, *target, error);
    if (error) {
        std::filesystem::remove(*temporary, error);
        return rom::Failure::write_failed;
    }
    sync_folder(target->parent_path());
    return rom::success();
}

}  // namespace kestrivo::rom
