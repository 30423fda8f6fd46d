/*
 * Keeps each file as a byte vector in a map keyed by name, and hands out handles counting up from
 * 1 that map back to those names, so every call after open reaches the bytes through opened. Since
 * remove refuses a name an open handle points to, files_.at in opened always finds its file.
 */
#include "rom/files/memory_file_system.h"

#include <algorithm>

namespace kestrivo::rom {

// Checks every open handle's name; a missing name gives false, as erase then removes nothing.
bool MemoryFileSystem::remove(const std::string& name) {
    const bool is_open = std::any_of(open_.begin(), open_.end(),
                                     [&](const auto& handle) { return handle.second == name; });
    return !is_open && files_.erase(name) == 1;
}

std::optional<FileSystem::Handle> MemoryFileSystem::open(const std::filesystem::path& path,
                                                         OpenMode mode) {
    const std::string name = path.generic_string();
    const bool there = files_.contains(name);
    // Fails for create_new on an existing name, and for the other two modes on a missing one.
    if (there == (mode == OpenMode::create_new)) return std::nullopt;
    files_[name];
    const Handle handle = next_handle_++;
    open_.emplace(handle, name);
    return handle;
}

std::vector<std::uint8_t>* MemoryFileSystem::opened(Handle file) {
    const auto found = open_.find(file);
    if (found == open_.end()) return nullptr;
    return &files_.at(found->second);
}

std::optional<std::size_t> MemoryFileSystem::read(Handle file, std::uint64_t offset,
                                                  std::span<std::uint8_t> out) {
    const std::vector<std::uint8_t>* bytes = opened(file);
    if (bytes == nullptr) return std::nullopt;
    if (offset >= bytes->size()) return 0;
    const auto count =
        static_cast<std::size_t>(std::min<std::uint64_t>(out.size(), bytes->size() - offset));
    std::copy_n(bytes->begin() + static_cast<std::ptrdiff_t>(offset), count, out.begin());
    return count;
}

bool MemoryFileSystem::write(Handle file, std::uint64_t offset,
                             std::span<const std::uint8_t> bytes) {
    std::vector<std::uint8_t>* to = opened(file);
    // Written this way so that offset plus length cannot overflow.
    if (to == nullptr || offset > to->max_size() - bytes.size()) return false;
    const auto end = static_cast<std::size_t>(offset) + bytes.size();
    // Growing zero-fills any gap: 2 bytes written at offset 5 of a 3-byte file leave 7 bytes, with
    // bytes 3 and 4 zero.
    if (end > to->size()) to->resize(end);
    std::copy(bytes.begin(), bytes.end(), to->begin() + static_cast<std::ptrdiff_t>(offset));
    return true;
}

std::optional<std::uint64_t> MemoryFileSystem::size(Handle file) {
    const std::vector<std::uint8_t>* bytes = opened(file);
    if (bytes == nullptr) return std::nullopt;
    return bytes->size();
}

bool MemoryFileSystem::flush(Handle file) {
    return opened(file) != nullptr;
}

bool MemoryFileSystem::close(Handle file) {
    // False for a handle that was closed already or never given.
    return open_.erase(file) == 1;
}

}  // namespace kestrivo::rom
