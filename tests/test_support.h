#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "rom/result.h"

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

// Puts the game's starter function at `function` in an existing file, with the word after it
// naming the table at `table`, as a release's own code does.
void place_starter_code(const std::filesystem::path& file, std::uint64_t function,
                        std::uint32_t table);

// The bytes of the call that gives the starter's level, for a `bl` at `call` to `function`.
std::vector<std::uint8_t> level_call_bytes(std::uint64_t call, std::uint64_t function,
                                           std::uint8_t level);

// Puts the call that gives the starter's level at `call`: a `bl` to `function`, then the level.
void place_level_call(const std::filesystem::path& file, std::uint64_t call,
                      std::uint64_t function, std::uint8_t level);

// The first battle's code as a retail build has it: species 2 * half (lsls form), then the level.
std::vector<std::uint8_t> first_battle_bytes(std::uint8_t half, std::uint8_t level);

// A retail English build's code at its known places: the starter function naming `table`, the
// call that gives level 5, and the first battle with the given species half (143: Poochyena).
struct RetailBuild {
    std::uint64_t function;
    std::uint32_t table;
    std::uint64_t level_call;
    std::uint64_t first_battle;
};
inline constexpr RetailBuild ruby_1_0{0x109E50, 0x3F76C4, 0x8219A, 0x0B8EC};
inline constexpr RetailBuild emerald_1_0{0x133EDC, 0x5B1DF8, 0xB116A, 0x32706};
void place_retail_code(const std::filesystem::path& file, const RetailBuild& build,
                       std::uint8_t species_half = 143);

// Puts bytes at an offset of an existing file.
void poke(const std::filesystem::path& file, std::uint64_t offset,
          const std::vector<std::uint8_t>& bytes);

// How many file descriptors this process has open; on Windows, how many handles.
std::size_t open_descriptors();

// The system's ANSI code page: Windows' own there, 1252 everywhere else.
unsigned ansi_code_page();

// Whether this process may write a file that its permissions make read-only, as root may on POSIX
// and so under Wine run by root.
bool writes_read_only_files();


}  // namespace kestrivo::testing
