/*
 * Wraps a real file system so that a test can make chosen calls fail. Each override first passes
 * through fails(), which counts calls of each kind from 1, records every call in order and returns
 * the matching fault, if any; only after that does it forward to the real file system. fail()
 * clears the counts and the record, so the nth call of a fault counts from the moment the fault
 * was set. The set of handles opened through the wrapper lets a test check that every failure path
 * still closed its file.
 */
#include "faulty_file_system.h"

namespace kestrivo::testing {

// Builds a label for the trace such as "write #2 fails" or "write #2 is cut short". The array is
// indexed by the enum's value, so its order must follow the declaration of Call.
std::string describe(Fault fault) {
    static constexpr std::array<const char*, call_kinds> names{"open",  "read",  "write",
                                                               "size",  "flush", "close"};
    return std::string(names[static_cast<std::size_t>(fault.call)]) + " #" +
           std::to_string(fault.nth) + (fault.cut_short ? " is cut short" : " fails");
}

// Members are initialised in declaration order, so real_ is bound before scope_ puts this wrapper
// in place.
FaultyFileSystem::FaultyFileSystem(rom::FileSystem& real) : real_(real), scope_(*this) {}

void FaultyFileSystem::fail(Fault fault) {
    faults_ = {fault};
    failed_ = false;
    calls_ = {};
    made_.clear();
}

const Fault* FaultyFileSystem::fails(Call call) {
    // Pre-increment makes the first call of a kind nth 1, as Fault counts. Every call is recorded
    // here, including the one that fails, so calls_made() from a clean run lists every call a
    // fault could hit.
    std::size_t nth = ++calls_[index(call)];
    made_.push_back({call, nth});
    // Only the first matching fault is returned. failed_ stays set until the next fail(), so
    // faults added with fail_also() only add to it.
    for (const Fault& fault : faults_) {
        if (fault.call == call && fault.nth == nth) {
            failed_ = true;
            return &fault;
        }
    }
    return nullptr;
}

auto FaultyFileSystem::open(const std::filesystem::path& path, rom::OpenMode mode)
    -> std::optional<Handle> {
    if (fails(Call::open)) return std::nullopt;
    // The fault check comes first, so an open set to fail counts and fails even on a read-only
    // file. A write open refused here never reaches the real system, so no handle is tracked.
    if (read_only && mode != rom::OpenMode::read_only) return std::nullopt;
    std::optional<Handle> handle = real_.open(path, mode);
    if (handle) open_.insert(*handle);
    return handle;
}

std::optional<std::size_t> FaultyFileSystem::read(Handle file, std::uint64_t offset,
                                                  std::span<std::uint8_t> out) {
    if (fails(Call::read)) return std::nullopt;
    return real_.read(file, offset, out);
}

// A failed write writes nothing, as a full disk refuses the whole block, unless it is cut short.
bool FaultyFileSystem::write(Handle file, std::uint64_t offset,
                             std::span<const std::uint8_t> bytes) {
    if (const Fault* fault = fails(Call::write)) {
        // The first half is written, rounded down: a 6-byte write puts in 3 bytes. The write still
        // reports failure.
        if (fault->cut_short) (void)real_.write(file, offset, bytes.first(bytes.size() / 2));
        return false;
    }
    return real_.write(file, offset, bytes);
}

std::optional<std::uint64_t> FaultyFileSystem::size(Handle file) {
    if (fails(Call::size)) return std::nullopt;
    return real_.size(file);
}

bool FaultyFileSystem::flush(Handle file) {
    if (fails(Call::flush)) return false;
    return real_.flush(file);
}

// A close that reports failure still gives the handle up, as POSIX and Windows do.
bool FaultyFileSystem::close(Handle file) {
    // The handle is dropped and the real close is made even when this close is set to fail, so
    // open_files() returns to zero either way. The fault only changes the result.
    const Fault* failing = fails(Call::close);
    open_.erase(file);
    bool closed = real_.close(file);
    return closed && failing == nullptr;
}

}  // namespace kestrivo::testing
