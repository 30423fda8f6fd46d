#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "rom/files/file.h"

namespace kestrivo::rom {

// Files held whole in memory, by name: the file calls of the browser build, where the page hands
// over a file's bytes and takes the written ones back, so that everything between goes through
// the same File as on the desktop. Writing past the end makes the file longer, as on a disk.
class MemoryFileSystem final : public FileSystem {
  public:
    // The bytes of the file of this name; a new, empty file where there was none.
    std::vector<std::uint8_t>& bytes(const std::string& name) { return files_[name]; }
    bool exists(const std::string& name) const { return files_.contains(name); }
    // Removes the file, unless it is open.
    bool remove(const std::string& name);

    std::optional<Handle> open(const std::filesystem::path& path, OpenMode mode) override;
    std::optional<std::size_t> read(Handle file, std::uint64_t offset,
                                    std::span<std::uint8_t> out) override;
    bool write(Handle file, std::uint64_t offset, std::span<const std::uint8_t> bytes) override;
    std::optional<std::uint64_t> size(Handle file) override;
    bool flush(Handle file) override;
    bool close(Handle file) override;

  private:
    std::vector<std::uint8_t>* opened(Handle file);

    std::map<std::string, std::vector<std::uint8_t>> files_;
    std::map<Handle, std::string> open_;
    Handle next_handle_ = 1;
};

#ifdef __EMSCRIPTEN__
// The browser build's files, behind native_file_system().
MemoryFileSystem& memory_files();
#endif

}  // namespace kestrivo::rom
