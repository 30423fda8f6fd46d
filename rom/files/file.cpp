/*
 * Every File operation goes through the FileSystem that was current when the file opened: the one
 * a ScopedFileSystem installed, otherwise the native one. Scopes nest, and each restores its
 * predecessor when destroyed, so they must end in reverse order of creation. A file keeps a
 * pointer to its FileSystem, so that FileSystem must outlive every file opened under it. A File
 * owns its handle: a move leaves the source empty, and both assignment and the destructor close
 * any handle still held.
 */
#include "rom/files/file.h"

#include <algorithm>

namespace kestrivo::rom {

namespace {
// Null while no ScopedFileSystem is alive.
FileSystem* current = nullptr;
}

FileSystem& file_system() { return current != nullptr ? *current : native_file_system(); }

ScopedFileSystem::ScopedFileSystem(FileSystem& replacement) : previous_(current) {
    current = &replacement;
}

ScopedFileSystem::~ScopedFileSystem() { current = previous_; }

Result<File> File::open(const std::filesystem::path& path, OpenMode mode) {
    FileSystem& calls = file_system();
    std::optional<FileSystem::Handle> handle = calls.open(path, mode);
    if (!handle) return Failure::open_failed;
    return File(calls, *handle);
}

// next_ is carried over, so sequential reads continue where the moved-from file stopped.
File::File(File&& other) noexcept
    : calls_(other.calls_), handle_(std::exchange(other.handle_, std::nullopt)), next_(other.next_) {}

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        if (handle_) calls_->close(*handle_);
        calls_ = other.calls_;
        handle_ = std::exchange(other.handle_, std::nullopt);
        next_ = other.next_;
    }
    return *this;
}

File::~File() {
    if (handle_) calls_->close(*handle_);
}

Status File::read_at(std::uint64_t offset, std::span<std::uint8_t> out) {
    assert(handle_);
    std::size_t filled = 0;
    while (filled < out.size()) {
        std::optional<std::size_t> got = calls_->read(*handle_, offset + filled, out.subspan(filled));
        if (!got) return Failure::read_failed;
        // A zero-byte read means end of file, and the rest of the span is zeroed below. For
        // example, asking for 10 bytes 4 bytes before the end gives those 4 bytes and then 6
        // zeros.
        if (*got == 0) break;
        filled += *got;
    }
    std::fill(out.begin() + static_cast<std::ptrdiff_t>(filled), out.end(), std::uint8_t{0});
    return success();
}

Result<std::size_t> File::read_next(std::span<std::uint8_t> out) {
    assert(handle_);
    std::optional<std::size_t> got = calls_->read(*handle_, next_, out);
    if (!got) return Failure::read_failed;
    // Unlike read_at, this advances only by what one read returned, which may be less than the
    // span.
    next_ += *got;
    return *got;
}

Status File::write_at(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
    assert(handle_);
    if (!calls_->write(*handle_, offset, bytes)) return Failure::write_failed;
    return success();
}

Result<std::uint64_t> File::size() {
    assert(handle_);
    std::optional<std::uint64_t> bytes = calls_->size(*handle_);
    if (!bytes) return Failure::read_failed;
    return *bytes;
}

Status File::flush() {
    assert(handle_);
    if (!calls_->flush(*handle_)) return Failure::flush_failed;
    return success();
}

Status File::close() {
    if (!handle_) return success();
    // handle_ is cleared before the result is known, so a failed close is neither retried nor
    // repeated by the destructor.
    bool closed = calls_->close(*std::exchange(handle_, std::nullopt));
    if (!closed) return Failure::close_failed;
    return success();
}

}  // namespace kestrivo::rom
