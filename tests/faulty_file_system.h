#pragma once

#include <array>
#include <cstddef>
#include <set>
#include <string>
#include <vector>

#include "rom/files/file.h"

namespace kestrivo::testing {

// The kinds of file call, one for each function of rom::FileSystem.
enum class Call { open, read, write, size, flush, close };
inline constexpr std::size_t call_kinds = 6;

// One call to make fail: the nth of its kind, counted from 1.
struct Fault {
    Call call;
    std::size_t nth;
    bool cut_short = false;  // a write that first writes half of its bytes, then fails
};
std::string describe(Fault fault);

// Other file calls that pass everything on to the real ones, except the one call that it is told
// to fail; it counts the calls and knows which files are still open. It puts itself in place for
// as long as it lives. Uses no test framework, so the fuzzers can use it too.
class FaultyFileSystem final : public rom::FileSystem {
  public:
    explicit FaultyFileSystem(rom::FileSystem& real = rom::native_file_system());

    // Makes that call fail, and no other; replaces the faults set before and starts counting anew.
    void fail(Fault fault);
    // Makes that call fail as well.
    void fail_also(Fault fault) { faults_.push_back(fault); }
    // Every open for writing fails, as for a file that the user may only read.
    bool read_only = false;

    std::size_t calls(Call call) const { return calls_[index(call)]; }
    std::size_t open_files() const { return open_.size(); }
    // Whether a fault set with fail() or fail_also() has happened.
    bool failed() const { return failed_; }

    // Every call since the fault was set, in order: the faults there are for a run like that one.
    const std::vector<Fault>& calls_made() const { return made_; }

    std::optional<Handle> open(const std::filesystem::path& path, rom::OpenMode mode) override;
    std::optional<std::size_t> read(Handle file, std::uint64_t offset,
                                    std::span<std::uint8_t> out) override;
    bool write(Handle file, std::uint64_t offset, std::span<const std::uint8_t> bytes) override;
    std::optional<std::uint64_t> size(Handle file) override;
    bool flush(Handle file) override;
    bool close(Handle file) override;

  private:
    static std::size_t index(Call call) { return static_cast<std::size_t>(call); }
    // Counts the call and gives its fault, if it is one to fail.
    const Fault* fails(Call call);

    rom::FileSystem& real_;
    rom::ScopedFileSystem scope_;
    std::array<std::size_t, call_kinds> calls_{};
    std::vector<Fault> made_;
    std::vector<Fault> faults_;
    bool failed_ = false;
    std::set<Handle> open_;
};

}  // namespace kestrivo::testing
