#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "rom/result.h"
#include "species_art.h"  // the species' names and pictures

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

// Puts only the word that an English Ruby or Sapphire build of this revision keeps after its
// starter function, naming `table`: without the function, the known table stands only where
// that word names it.
void place_table_word(const std::filesystem::path& file, std::uint8_t version, std::uint32_t table);

// The bytes of the call that gives the starter's level and held item, for a `bl` at `call` to
// `function`.
std::vector<std::uint8_t> level_call_bytes(std::uint64_t call, std::uint64_t function,
                                           std::uint8_t level, std::uint16_t item = 0);

// Puts the call that gives the starter's level at `call`: a `bl` to `function`, then the level.
void place_level_call(const std::filesystem::path& file, std::uint64_t call,
                      std::uint64_t function, std::uint8_t level);

// The first battle's code as a retail build has it: species 2 * half (lsls form), then the level.
std::vector<std::uint8_t> first_battle_bytes(std::uint8_t half, std::uint8_t level);

// A retail English build's code at its known places: the starter function naming `table`, the
// call that gives level 5, the first battle with the given species half (143: Poochyena), the
// trainer function naming its table, and the retail starters' evolutions in the evolution table.
// The rival's parties are not placed: see place_retail_rival.
struct RetailBuild {
    std::uint64_t function;
    std::uint32_t table;
    std::uint64_t level_call;
    std::uint64_t first_battle;
    std::uint64_t trainer_function;
    std::uint32_t trainer_table;
    std::uint32_t evolution_table;
};
inline constexpr RetailBuild ruby_1_0{0x109E50, 0x3F76C4, 0x8219A,  0x0B8EC,
                                      0x81F54,  0x1F04FC, 0x203B68};
inline constexpr RetailBuild sapphire_1_2{0x109E70, 0x3F773C, 0x821BA,  0x0B8EC,
                                          0x81F74,  0x1F04A4, 0x203B10};
inline constexpr RetailBuild emerald_1_0{0x133EDC, 0x5B1DF8, 0xB116A,  0x32706,
                                         0xB0DE8,  0x310030, 0x32531C};
void place_retail_code(const std::filesystem::path& file, const RetailBuild& build,
                       std::uint8_t species_half = 143);
// The retail starters, Treecko, Torchic and Mudkip, and their second forms.
inline constexpr std::uint16_t treecko = 277, grovyle = 278, torchic = 280, combusken = 281,
                               mudkip = 283, marshtomp = 284;
// FireRed's and LeafGreen's, in the order of their balls, and their second forms.
inline constexpr std::uint16_t bulbasaur = 1, ivysaur = 2, charmander = 4, charmeleon = 5,
                               squirtle = 7, wartortle = 8;

// Puts trainer `number` of the trainer table at `table`: its party flags, party size, and the
// party's place (a file offset, stored as its bus address).
void place_trainer(const std::filesystem::path& file, std::uint64_t table, std::uint16_t number,
                   std::uint8_t flags, std::uint8_t size, std::uint64_t party);

// Puts a party member's level and species at `at`.
void place_member(const std::filesystem::path& file, std::uint64_t at, std::uint8_t level,
                  std::uint16_t species);

// Makes `target` the first evolution of `species` (by level 16) in the evolution table at `table`.
void place_evolution(const std::filesystem::path& file, std::uint64_t table, std::uint16_t species,
                     std::uint16_t target);

// Gives a ROM of the game with this code the rival's parties as a retail ROM has them: each rival
// trainer (of both copies in the Hoenn games) a party of two members from `parties` on, with the
// battle's party flags, in the order of the game's battles, Brendan before May, the player's slots
// in order; the last member is the retail starter line's form that the battle has, at its level.
// The retail starters evolve in the evolution table as far as the battles need. Gives the offsets
// of the last members' species, in that order.
std::vector<std::uint64_t> place_retail_rival(const std::filesystem::path& file,
                                              std::string_view game_code,
                                              std::uint64_t trainer_table,
                                              std::uint64_t evolution_table, std::uint64_t parties);

// A ROM of the game as the page's tests open it: its code where `build` says, the retail starters
// in its table, the rival's parties, and Bulbasaur and Charmander evolving once; where `searched`,
// the evolution table is found through its function, as the search needs.
void make_retail_rom(const std::filesystem::path& file, std::string_view title,
                     std::string_view code, std::uint8_t version, const RetailBuild& build,
                     bool searched, std::uint64_t size);

// English Ruby 1.0 of 16 MiB as make_retail_rom makes it, with the retail starters' lines of three
// and the species' names, pictures, base stats, type names and type chart of its own
// (place_species): the page's named.gba, and the ROM whose draws the page's tests and rom_tests
// both hold to the same species.
void make_named_ruby(const std::filesystem::path& file);

// A FireRed or LeafGreen build's places: its ball scripts and level script, its trainer and
// evolution functions with the tables they name, and where the rival's parties go.
struct KantoBuild {
    std::array<std::uint32_t, 3> balls;  // each ball's script, left to right
    std::uint64_t level_script;
    std::uint64_t trainer_function;
    std::uint32_t trainer_table;
    std::uint64_t evolution_function;
    std::uint32_t evolution_table;
    std::uint64_t parties;
};
// FireRed 1.0's scripts and tables; its functions and parties at places of our own.
inline constexpr KantoBuild firered_1_0{
    {0x169BAB, 0x169D78, 0x169DAE}, 0x169C8B, 0x44000, 0x23EAC8, 0x43000, 0x259754, 0x300000};

// A FireRed or LeafGreen ROM as a retail build has it: the header, the three ball scripts with
// Bulbasaur, Squirtle and Charmander and the rival's species, the level script with level 5, both
// functions naming their tables, and the retail rival. Gives the offsets of the rival's last
// members' species, as place_retail_rival does.
std::vector<std::uint64_t> make_kanto_rom(const std::filesystem::path& file,
                                          const KantoBuild& build = firered_1_0,
                                          std::string_view title = "POKEMON FIRE",
                                          std::string_view code = "BPRE",
                                          std::uint64_t size = 16 * 1024 * 1024);

// Where the retail FireRed 1.0's free space begins: 0xFF from there to the file's end.
inline constexpr std::uint64_t firered_free_space = 0xEB0B20;

// FireRed 1.0 as make_kanto_rom makes it, with the species' names, base stats and types of
// place_species and BULBASAUR, CHARMANDER, SQUIRTLE, TREECKO, TORCHIC and MUDKIP named at 1, 4,
// 7, 277, 280 and 283 (Grass, Fire, Water each), Professor Oak's English messages
// (place_oak_words) and the retail free space.
void make_oak_firered(const std::filesystem::path& file, std::uint64_t size = 16 * 1024 * 1024);

// Puts a function followed by the word that names `table` at `at`.
void place_function(const std::filesystem::path& file, std::uint64_t at,
                    std::span<const std::uint8_t> function, std::uint32_t table);

// Puts bytes at an offset of an existing file.
void poke(const std::filesystem::path& file, std::uint64_t offset,
          const std::vector<std::uint8_t>& bytes);

// How many file descriptors this process has open; on Windows, how many handles.
std::size_t open_descriptors();

// The system's ANSI code page: Windows' own there, 1252 everywhere else.
unsigned ansi_code_page();

// What has a name but is no file for a writer to replace, made in `folder` under names ending in
// `ending`: a folder, and off Windows a FIFO and a character device. The device is a node of the
// folder's own where the system lets us make one; else it is /dev/null, which only root, who could
// have made the node, could replace.
struct NotAFile {
    std::string what;
    std::filesystem::path path;
    std::filesystem::file_type type;
};
std::vector<NotAFile> make_not_files(const std::filesystem::path& folder, std::string_view ending);

// Whether this process may write a file that its permissions make read-only, as root may on POSIX
// and so under Wine run by root.
bool writes_read_only_files();


}  // namespace kestrivo::testing
