#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>

#include "rom/files/file.h"

namespace kestrivo::fuzz {

// A file held in memory, sparse: bytes never set read as zero, so a ROM of many megabytes costs
// only the bytes that the fuzzer gave it.
struct MemoryFile {
    std::uint64_t size = 0;
    std::map<std::uint64_t, std::uint8_t> bytes;

    std::uint8_t at(std::uint64_t offset) const {
        auto found = bytes.find(offset);
        return found == bytes.end() ? 0 : found->second;
    }
    bool operator==(const MemoryFile&) const = default;
};

// File calls on files in memory, by name. A read gives at most `most_per_read` bytes (or a
// 256th of what it asked for, if more), as a real read may give fewer bytes than asked for.
class MemoryFileSystem final : public rom::FileSystem {
  public:
    std::map<std::string, MemoryFile> files;
    std::size_t most_per_read = SIZE_MAX;

    std::optional<Handle> open(const std::filesystem::path& path, rom::OpenMode mode) override {
        auto found = files.find(path.string());
        if (found == files.end()) {
            if (mode != rom::OpenMode::create_new) return std::nullopt;
            found = files.emplace(path.string(), MemoryFile{}).first;
        } else if (mode == rom::OpenMode::create_new) {
            return std::nullopt;
        }
        Handle handle = next_handle_++;
        open_.emplace(handle, &found->second);
        return handle;
    }

    std::optional<std::size_t> read(Handle handle, std::uint64_t offset,
                                    std::span<std::uint8_t> out) override {
        const MemoryFile& file = *open_.at(handle);
        if (offset >= file.size) return 0;
        // Short reads stay short, but a large read still moves on quickly: a search reads
        // megabytes.
        std::uint64_t most = std::max<std::uint64_t>(most_per_read, out.size() / 256);
        std::size_t count =
            static_cast<std::size_t>(std::min<std::uint64_t>({out.size(), file.size - offset, most}));
        std::fill_n(out.begin(), count, std::uint8_t{0});
        for (auto byte = file.bytes.lower_bound(offset);
             byte != file.bytes.end() && byte->first < offset + count; ++byte) {
            out[byte->first - offset] = byte->second;
        }
        return count;
    }

    bool write(Handle handle, std::uint64_t offset, std::span<const std::uint8_t> bytes) override {
        MemoryFile& file = *open_.at(handle);
        for (std::size_t k = 0; k < bytes.size(); ++k) file.bytes[offset + k] = bytes[k];
        file.size = std::max(file.size, offset + bytes.size());
        return true;
    }

    std::optional<std::uint64_t> size(Handle handle) override { return open_.at(handle)->size; }
    bool flush(Handle) override { return true; }
    bool close(Handle handle) override { return open_.erase(handle) == 1; }

  private:
    Handle next_handle_ = 3;
    std::map<Handle, MemoryFile*> open_;
};

}  // namespace kestrivo::fuzz
