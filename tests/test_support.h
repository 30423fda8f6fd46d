#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "rom/file.h"

namespace kestrivo::testing {

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

std::vector<std::uint8_t> read_bytes(const std::filesystem::path& file);
void write_bytes(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes);
void write_text(const std::filesystem::path& file, std::string_view text);

// A ROM image of the given size, all zero but for the header fields. Sparse, so 16 MiB is cheap.
void make_rom(const std::filesystem::path& file, std::string_view title, std::string_view code,
              std::uint8_t version = 0, std::uint64_t size = 16 * 1024 * 1024);

// Puts bytes at an offset of an existing file.
void poke(const std::filesystem::path& file, std::uint64_t offset,
          const std::vector<std::uint8_t>& bytes);

// The platform's file calls, counting what passes through them while it is in place.
class CountingFileSystem final : public rom::FileSystem {
public:
    CountingFileSystem() : scope_(*this) {}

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
    rom::FileSystem& native_ = rom::native_file_system();
    rom::ScopedFileSystem scope_;
};

// How many file descriptors this process has open.
std::size_t open_descriptors();

}  // namespace kestrivo::testing
