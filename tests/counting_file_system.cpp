/*
 * Forwards each file call to the native file system and updates the public counters on the way.
 * size and flush pass through without counting anything.
 */
#include "counting_file_system.h"

namespace kestrivo::testing {

auto CountingFileSystem::open(const std::filesystem::path& path, rom::OpenMode mode)
    -> std::optional<Handle> {
    // The open is counted before it is forwarded, so failed opens are counted too.
    ++opens;
    return native_.open(path, mode);
}

std::optional<std::size_t> CountingFileSystem::read(Handle file, std::uint64_t offset,
                                                    std::span<std::uint8_t> out) {
    std::optional<std::size_t> got = native_.read(file, offset, out);
    // Only what a successful read reports is added. A nullopt read adds nothing, and a short read
    // adds only its short count.
    if (got) bytes_read += *got;
    return got;
}

bool CountingFileSystem::write(Handle file, std::uint64_t offset,
                               std::span<const std::uint8_t> bytes) {
    // The requested size is added before forwarding, so a failed write still counts its bytes.
    bytes_written += bytes.size();
    return native_.write(file, offset, bytes);
}

std::optional<std::uint64_t> CountingFileSystem::size(Handle file) { return native_.size(file); }

bool CountingFileSystem::flush(Handle file) { return native_.flush(file); }

bool CountingFileSystem::close(Handle file) {
    // The close is counted even when it fails.
    ++closes;
    return native_.close(file);
}

}  // namespace kestrivo::testing
