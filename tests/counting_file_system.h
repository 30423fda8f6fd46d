/*
 * Declares a test file system that stands in for the platform's while an instance lives, and
 * counts the opens, closes and bytes read and written that pass through it.
 */
#pragma once

#include <cstdint>

#include "rom/files/file.h"

namespace kestrivo::testing {

// The platform's file calls, counting what passes through them while it is in place.
class CountingFileSystem final : public rom::FileSystem {
  public:
    // scope_ is built from this object after native_ is bound, because members are initialised in
    // declaration order; native_ must stay declared before scope_.
    CountingFileSystem() : scope_(*this) {}

    // The counters are public so a test can read them directly, and each starts at zero.
    std::uint64_t bytes_read = 0;
    std::uint64_t bytes_written = 0;
    std::size_t opens = 0;
    std::size_t closes = 0;

    std::optional<Handle> open(const std::filesystem::path& path, rom::OpenMode mode) override;
    std::optional<std::size_t> read(Handle file, std::uint64_t offset,
                                    std::span<std::uint8_t> out) override;
    bool write(Handle file, std::uint64_t offset, std::span<const std::uint8_t> bytes) override;
    std::optional<std::uint64_t> size(Handle file) override;
    bool flush(Handle file) override;
    bool close(Handle file) override;

  private:
    // This is where every call is forwarded, and it is bound once, at construction.
    rom::FileSystem& native_ = rom::native_file_system();
    rom::ScopedFileSystem scope_;
};

}  // namespace kestrivo::testing
