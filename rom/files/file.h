#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>

#include "rom/result.h"

namespace kestrivo::rom {

enum class OpenMode {
    read_only,
    read_write,         // in place, never truncated; fails when the file does not exist
    create_new,         // a new file, empty; fails where anything has the name, a link too
};

// The operating system's file calls, one virtual function each, so that tests can make any one of
// them fail. Every call reports failure instead of throwing.
class FileSystem {
  public:
    using Handle = std::intptr_t;

    virtual ~FileSystem() = default;
    // Opens regular files only; a folder, pipe or device fails at once, without blocking.
    virtual std::optional<Handle> open(const std::filesystem::path& path, OpenMode mode) = 0;
    // Reads up to out.size() bytes at offset; gives how many it read, fewer only at the end.
    virtual std::optional<std::size_t> read(Handle file, std::uint64_t offset,
                                            std::span<std::uint8_t> out) = 0;
    // Writes all of bytes at offset, or reports failure.
    virtual bool write(Handle file, std::uint64_t offset, std::span<const std::uint8_t> bytes) = 0;
    virtual std::optional<std::uint64_t> size(Handle file) = 0;
    virtual bool flush(Handle file) = 0;  // down to the disk, not just the cache
    virtual bool close(Handle file) = 0;  // the handle is gone afterwards, whatever it reports
};

// The platform's own file calls.
FileSystem& native_file_system();

// The file calls in use: the platform's, unless a test put others in place.
FileSystem& file_system();

// Puts other file calls in place for as long as it lives.
class ScopedFileSystem {
  public:
    explicit ScopedFileSystem(FileSystem& replacement);
    ~ScopedFileSystem();
    ScopedFileSystem(const ScopedFileSystem&) = delete;
    ScopedFileSystem& operator=(const ScopedFileSystem&) = delete;

  private:
    FileSystem* previous_;
};

// An open file that closes itself when it goes out of scope. Reads at or beyond the end of the file
// give zero bytes, never a failure.
class File {
  public:
    static Result<File> open(const std::filesystem::path& path, OpenMode mode);

    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ~File();

    // Fills out from offset on, with zeros past the end of the file.
    Status read_at(std::uint64_t offset, std::span<std::uint8_t> out);
    // The next bytes in file order; an empty result means the end of the file.
    Result<std::size_t> read_next(std::span<std::uint8_t> out);
    Status write_at(std::uint64_t offset, std::span<const std::uint8_t> bytes);
    Result<std::uint64_t> size();
    Status flush();
    // Closes now and says whether that worked; the destructor closes too, without asking.
    Status close();

  private:
    File(FileSystem& calls, FileSystem::Handle handle) : calls_(&calls), handle_(handle) {}

    FileSystem* calls_;  // the calls it was opened with, also for closing it
    std::optional<FileSystem::Handle> handle_;
    std::uint64_t next_ = 0;
};

}  // namespace kestrivo::rom
