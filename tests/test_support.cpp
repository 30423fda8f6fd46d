/*
 * Helpers that build small ROM images on disk for the tests and inspect what the code under test
 * did to them. make_rom creates a zero-filled file of the requested size and writes the header
 * fields. poke writes bytes at an offset and opens the file without creating it, so a file must
 * exist before any placement helper runs. The placement helpers write code patterns followed by a
 * little-endian cartridge address, plus trainer records, party members and evolution entries, and
 * make_retail_rom, make_kanto_rom and make_oak_firered combine them into whole game layouts.
 * TempDir gives each test a fresh folder that is removed again, and open_descriptors lets fixtures
 * compare how many files are open before and after a test.
 */
#include "test_support.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

// As ntdll has it; winternl.h's enumeration of the classes stops short of the one used here.
extern "C" __declspec(dllimport) LONG NTAPI NtQuerySystemInformation(ULONG, void*, ULONG, ULONG*);
#endif

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/sysmacros.h>
#endif

#include "rom/games/ball_scripts.h"
#include "rom/games/evolutions.h"
#include "rom/games/header.h"
#include "rom/games/rival.h"
#include "rom/games/starter_code.h"

namespace kestrivo::testing {

TempDir::TempDir() {
    // Two random draws are joined into the folder name, so concurrent test runs are unlikely to
    // pick the same folder.
    std::random_device seed;
    path_ = std::filesystem::temp_directory_path() /
            ("kestrivo-test-" + std::to_string(seed()) + std::to_string(seed()));
    std::filesystem::create_directories(path_);
}

// Owner rights are added back to the folder first, so a test that restricted it does not stop
// remove_all from emptying it; errors are only collected, so the destructor never throws.
TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}

std::vector<std::uint8_t> read_bytes(const std::filesystem::path& file) {
    // If the file cannot be opened, a non-fatal failure is recorded and the result is an empty
    // vector.
    std::ifstream in(file, std::ios::binary);
    EXPECT_TRUE(in) << file;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_bytes(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
    // The file is created or truncated. The fatal assertion only returns from this helper; the
    // calling test goes on.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out) << file;
}

void write_text(const std::filesystem::path& file, std::string_view text) {
    write_bytes(file, std::vector<std::uint8_t>(text.begin(), text.end()));
}

// size sets the final file length and the header is written into it afterwards, so size must reach
// past version_offset.
void make_rom(const std::filesystem::path& file, std::string_view title, std::string_view code,
              std::uint8_t version, std::uint64_t size) {
    { std::ofstream create(file, std::ios::binary | std::ios::trunc); }
    // The inner scope above has already created or truncated the file and closed it; resize_file
    // then grows it with zero bytes.
    std::filesystem::resize_file(file, size);
    using namespace rom;
    // One buffer covers title_offset through version_offset inclusive, so title, code, fixed value
    // and version go out in a single write, and the last element is the version byte.
    std::vector<std::uint8_t> header(version_offset + 1 - title_offset, 0);
    std::copy(title.begin(), title.end(), header.begin());
    std::copy(code.begin(), code.end(), header.begin() + (code_offset - title_offset));
    header[fixed_value_offset - title_offset] = fixed_value;
    header.back() = version;
    poke(file, title_offset, header);
}

void place_starter_code(const std::filesystem::path& file, std::uint64_t function,
                        std::uint32_t table) {
    std::vector<std::uint8_t> code(rom::starter_function.begin(), rom::starter_function.end());
    const std::uint32_t address = rom::cartridge_base + table;
    // The address goes out low byte first: shifts 0, 8, 16 and 24 turn 0x12345678 into 78 56 34
    // 12.
    for (int shift = 0; shift < 32; shift += 8) code.push_back(static_cast<std::uint8_t>(address >> shift));
    poke(file, function, code);
}

// Builds the two halfwords of a long branch with link from call to function, then the bytes that
// follow the call and the give code with the level. The distance is counted in halfwords from call
// + 4.
std::vector<std::uint8_t> level_call_bytes(std::uint64_t call, std::uint64_t function,
                                           std::uint8_t level, std::uint16_t item) {
    // Subtracting in signed 64-bit and then truncating keeps a backward branch as two's
    // complement, so the 11-bit fields still carry it. Example: call 0x8219A and function 0x109E50
    // give (0x87CB6 - 4) / 2 = 0x43E59.
    const auto halfwords = static_cast<std::uint32_t>(
        (static_cast<std::int64_t>(function) - static_cast<std::int64_t>(call) - 4) / 2);
    // Continuing the example, the high 11 bits 0x87 give 0xF087 and the low 11 bits 0x659 give
    // 0xFE59, which are stored as 87 F0 59 FE.
    const std::uint32_t high = 0xF000 | ((halfwords >> 11) & 0x7FF);
    const std::uint32_t low = 0xF800 | (halfwords & 0x7FF);
    std::vector<std::uint8_t> bytes;
    for (std::uint32_t halfword : {high, low}) {
        bytes.push_back(static_cast<std::uint8_t>(halfword));
        bytes.push_back(static_cast<std::uint8_t>(halfword >> 8));
    }
    bytes.insert(bytes.end(), rom::after_starter_call.begin(), rom::after_starter_call.end());
    const auto give = rom::give_code_bytes(level, item);
    bytes.insert(bytes.end(), give.begin(), give.end());
    return bytes;
}

void place_level_call(const std::filesystem::path& file, std::uint64_t call,
                      std::uint64_t function, std::uint8_t level) {
    poke(file, call, level_call_bytes(call, function, level));
}

// The species half goes first and the level is byte 14; the other bytes are fixed.
std::vector<std::uint8_t> first_battle_bytes(std::uint8_t half, std::uint8_t level) {
    return {half, 0x21, 0x49, 0x00, 0x00, 0x95, 0x01, 0x95, 0x02,
            0x95, 0x03, 0x95, 0x20, 0x1C, level, 0x22, 0x20, 0x23};
}

// Places the starter function, a level call at level 5, and the first battle at level 2. It then
// places the trainer function with its table address and an evolution from each Hoenn starter to
// the next species number.
void place_retail_code(const std::filesystem::path& file, const RetailBuild& build,
                       std::uint8_t species_half) {
    place_starter_code(file, build.function, build.table);
    place_level_call(file, build.level_call, build.function, 5);
    poke(file, build.first_battle, first_battle_bytes(species_half, 2));
    std::vector<std::uint8_t> trainers(rom::trainer_function.begin(), rom::trainer_function.end());
    const std::uint32_t address = rom::cartridge_base + build.trainer_table;
    for (int shift = 0; shift < 32; shift += 8) {
        trainers.push_back(static_cast<std::uint8_t>(address >> shift));
    }
    poke(file, build.trainer_function, trainers);
    for (std::uint16_t species : {treecko, torchic, mudkip}) {
        place_evolution(file, build.evolution_table, species,
                        static_cast<std::uint16_t>(species + 1));
    }
}

// The record starts zeroed, so only flags, party size and the party's cartridge address are set.
// The number is widened before the multiply, so large offsets do not wrap.
void place_trainer(const std::filesystem::path& file, std::uint64_t table, std::uint16_t number,
                   std::uint8_t flags, std::uint8_t size, std::uint64_t party) {
    std::vector<std::uint8_t> trainer(rom::trainer_size, 0);
    trainer[rom::party_flags_at] = flags;
    trainer[rom::party_size_at] = size;
    const auto address = static_cast<std::uint32_t>(rom::cartridge_base + party);
    for (std::size_t k = 0; k < 4; ++k) {
        trainer[rom::party_at + k] = static_cast<std::uint8_t>(address >> (8 * k));
    }
    poke(file, table + std::uint64_t{number} * rom::trainer_size, trainer);
}

void place_member(const std::filesystem::path& file, std::uint64_t at, std::uint8_t level,
                  std::uint16_t species) {
    // One level byte, then the species as two little-endian bytes.
    poke(file, at + rom::member_level_at, {level});
    poke(file, at + rom::member_species_at,
         {static_cast<std::uint8_t>(species), static_cast<std::uint8_t>(species >> 8)});
}

// Writes one 8-byte entry at species × species_evolutions_size: method 4, parameter byte 16, the
// target in little-endian, then two zero bytes.
void place_evolution(const std::filesystem::path& file, std::uint64_t table, std::uint16_t species,
                     std::uint16_t target) {
    constexpr std::uint8_t by_level = 4;
    poke(file, table + std::uint64_t{species} * rom::species_evolutions_size,
         {by_level, 0, 16, 0, static_cast<std::uint8_t>(target),
          static_cast<std::uint8_t>(target >> 8), 0, 0});
}

// Returns the file offset of each placed rival lead's species, in placement order. An unknown game
// code records a failure and returns an empty vector.
std::vector<std::uint64_t> place_retail_rival(const std::filesystem::path& file,
                                              std::string_view game_code,
                                              std::uint64_t trainer_table,
                                              std::uint64_t evolution_table,
                                              std::uint64_t parties) {
    std::vector<std::uint64_t> species_at;
    const rom::Game* game = rom::game_of(game_code);
    EXPECT_TRUE(game) << game_code;
    if (game == nullptr) return species_at;
    // Each slot's retail line, and each battle's level and party flags in the game's order.
    struct Retail {
        std::array<std::array<std::uint16_t, 3>, 3> lines;
        std::vector<std::uint8_t> levels;
        std::vector<std::uint8_t> flags;
    };
    // Games that store starters in ball scripts get the Kanto lines, levels and flags. All others
    // get the Hoenn lines with zero flags and four or five levels, chosen by how many battles the
    // game has.
    const bool kanto = game->starters == rom::StarterStore::ball_scripts;
    const Retail retail =
        kanto
            ? Retail{{{{bulbasaur, 2, 3}, {squirtle, 8, 9}, {charmander, 5, 6}}},
                     {5, 9, 18, 20, 25, 40, 53, 63, 75},
                     {0, 1, 1, 0, 0, 0, 1, 3, 3}}
            : Retail{
                  {{{treecko, grovyle, 279}, {torchic, combusken, 282}, {mudkip, marshtomp, 285}}},
                  // Route 103 5, Rustboro 15, then 20, 31 and 34.
                  game->battles.size() == 5 ? std::vector<std::uint8_t>{5, 15, 20, 31, 34}
                                            : std::vector<std::uint8_t>{5, 20, 31, 34},
                  std::vector<std::uint8_t>(game->battles.size(), 0)};
    for (const auto& line : retail.lines) {
        // Links each form to the next one, up to the game's last form, inside a line of three
        // species.
        for (unsigned form = 0; form < game->last_form(); ++form) {
            place_evolution(file, evolution_table, line[form], line[form + 1]);
        }
    }
    std::uint64_t party = parties;
    for (std::size_t k = 0; k < game->battles.size(); ++k) {
        const rom::RivalBattle& battle = game->battles[k];
        const std::uint8_t level = retail.levels[k];
        const std::uint8_t flags = retail.flags[k];
        // Even flags give short members and odd flags long ones. The party pointer still advances
        // by two long members each time, so every party has room for either size.
        const std::size_t member = flags % 2 == 0 ? rom::short_member_size : rom::long_member_size;
        // The optional may trainers get the same parties as the main trainer numbers, each in
        // their own space.
        std::vector<std::array<std::uint16_t, 3>> copies{battle.trainers};
        if (battle.may) copies.push_back(*battle.may);
        for (const auto& trainers : copies) {
            for (unsigned player = 0; player < 3; ++player) {
                // Every trainer gets a two-member party: species 286 at level - 2 first, then the
                // line of the slot the rival takes against this player, in the battle's form and
                // at the battle's level.
                place_trainer(file, trainer_table, trainers[player], flags, 2, party);
                const unsigned slot = rom::rival_slot(*game, player);
                place_member(file, party, static_cast<std::uint8_t>(level - 2), 286);
                place_member(file, party + member, level, retail.lines[slot][battle.form]);
                species_at.push_back(party + member + rom::member_species_at);
                party += 2 * rom::long_member_size;
            }
        }
    }
    return species_at;
}

void make_retail_rom(const std::filesystem::path& file, std::string_view title,
                     std::string_view code, std::uint8_t version, const RetailBuild& build,
                     bool searched, std::uint64_t size) {
    // The six table bytes are 21, 1, 24, 1, 27, 1 in decimal. When searched is set, the evolution
    // function with its table address is placed at 0x50000. Rival parties start at 0x300000.
    make_rom(file, title, code, version, size);
    place_retail_code(file, build);
    poke(file, build.table, {0x15, 0x01, 0x18, 0x01, 0x1B, 0x01});
    if (searched) {
        std::vector<std::uint8_t> function(rom::evolution_function.begin(),
                                           rom::evolution_function.end());
        const std::uint32_t address = rom::cartridge_base + build.evolution_table;
        for (int shift = 0; shift < 32; shift += 8) {
            function.push_back(static_cast<std::uint8_t>(address >> shift));
        }
        poke(file, 0x50000, function);
    }
    (void)place_retail_rival(file, code, build.trainer_table, build.evolution_table, 0x300000);
    // Ivysaur and Charmeleon are Bulbasaur's and Charmander's second forms.
    place_evolution(file, build.evolution_table, bulbasaur, ivysaur);
    place_evolution(file, build.evolution_table, charmander, charmeleon);
}

void make_named_ruby(const std::filesystem::path& file) {
    // A 16 MiB Ruby whose species data sits at 0x400000.
    make_retail_rom(file, "POKEMON RUBY", "AXVE", 0, ruby_1_0, false, 16 * 1024 * 1024);
    // The retail starters' lines of three, which Ruby's rival does not reach: the draw's first
    // forms of two evolutions.
    place_evolution(file, ruby_1_0.evolution_table, grovyle, 279);
    place_evolution(file, ruby_1_0.evolution_table, combusken, 282);
    place_evolution(file, ruby_1_0.evolution_table, marshtomp, 285);
    // Past the rival's parties.
    place_species(file, ruby_1_0_species, 0x400000);
}

// The general form of the code-then-address pattern: the function's bytes followed by the table's
// cartridge address, low byte first.
void place_function(const std::filesystem::path& file, std::uint64_t at,
                    std::span<const std::uint8_t> function, std::uint32_t table) {
    std::vector<std::uint8_t> code(function.begin(), function.end());
    const std::uint32_t address = rom::cartridge_base + table;
    for (int shift = 0; shift < 32; shift += 8)
        code.push_back(static_cast<std::uint8_t>(address >> shift));
    poke(file, at, code);
}

std::vector<std::uint64_t> make_kanto_rom(const std::filesystem::path& file,
                                          const KantoBuild& build, std::string_view title,
                                          std::string_view code, std::uint64_t size) {
    make_rom(file, title, code, 0, size);
    // The rival takes the ball whose species beats the player's: the slot before it.
    const std::uint16_t species[] = {bulbasaur, squirtle, charmander};
    // Ball k gives species k and the rival takes species (k + 2) % 3. Ball 0, Bulbasaur, therefore
    // leaves the rival Charmander, and ball 1, Squirtle, leaves Bulbasaur.
    for (unsigned ball = 0; ball < 3; ++ball) {
        const auto script = rom::ball_script_bytes(ball, species[ball], species[(ball + 2) % 3]);
        poke(file, build.balls[ball], {script.begin(), script.end()});
    }
    const auto level = rom::level_script_bytes(5);
    poke(file, build.level_script, {level.begin(), level.end()});
    place_function(file, build.trainer_function, rom::trainer_function, build.trainer_table);
    place_function(file, build.evolution_function, rom::evolution_function, build.evolution_table);
    return place_retail_rival(file, code, build.trainer_table, build.evolution_table,
                              build.parties);
}

void make_oak_firered(const std::filesystem::path& file, std::uint64_t size) {
    make_kanto_rom(file, firered_1_0, "POKEMON FIRE", "BPRE", size);
    place_species(file, firered_1_0_species, 0x400000);
    const std::pair<std::uint16_t, std::string_view> names[] = {
        {bulbasaur, "BULBASAUR"}, {charmander, "CHARMANDER"}, {squirtle, "SQUIRTLE"},
        {277, "TREECKO"},         {280, "TORCHIC"},           {283, "MUDKIP"}};
    for (const auto& [species, name] : names) {
        // Names are written as 11-byte entries padded with zeros at names + species × 11.
        std::vector<std::uint8_t> entry = game_text(name);
        entry.resize(11, 0);
        poke(file, firered_1_0_species.names + std::uint64_t{species} * 11, entry);
    }
    place_oak_words(file, firered_1_0_oak);
    // Everything from firered_free_space to the end of the file is filled with 0xFF, so size must
    // not be below firered_free_space.
    poke(file, firered_free_space,
         std::vector<std::uint8_t>(static_cast<std::size_t>(size - firered_free_space), 0xFF));
}

void place_table_word(const std::filesystem::path& file, std::uint8_t version,
                      std::uint32_t table) {
    // Version 0 puts the word at 0x109E68 and any other version at 0x109E88.
    const std::uint64_t at = version == 0 ? 0x109E68 : 0x109E88;
    const std::uint32_t word = 0x08000000 + table;
    poke(file, at,
         {static_cast<std::uint8_t>(word), static_cast<std::uint8_t>(word >> 8),
          static_cast<std::uint8_t>(word >> 16), static_cast<std::uint8_t>(word >> 24)});
}

void poke(const std::filesystem::path& file, std::uint64_t offset,
          const std::vector<std::uint8_t>& bytes) {
    // in | out opens an existing file without truncating or creating it. A missing file makes the
    // stream fail, and the fatal assertion then returns from poke only.
    std::fstream io(file, std::ios::binary | std::ios::in | std::ios::out);
    io.seekp(static_cast<std::streamoff>(offset));
    io.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(io) << file;
}

#ifdef _WIN32

// Counts this process's own among all the handles of the system. GetProcessHandleCount would be
// simpler, but Wine answers it with 0.
std::size_t open_descriptors() {
    // GoogleTest opens a handle to the thread the first time it keeps a trace on it, and holds it
    // while the thread runs; a trace here puts that handle into the first count already.
    SCOPED_TRACE("counting the handles");
    // One entry of the extended handle list; only the owning process field is read.
    struct Handle {
        void* object;
        ULONG_PTR process;
        ULONG_PTR value;
        ULONG access;
        USHORT back_trace;
        USHORT type;
        ULONG attributes;
        ULONG reserved;
    };
    // A count followed by that many entries; first is declared with one element and indexed past
    // it.
    struct Handles {
        ULONG_PTR count;
        ULONG_PTR reserved;
        Handle first[1];
    };
    constexpr ULONG extended_handle_information = 64;
    // The status returned when the buffer is too small for the list.
    constexpr LONG too_small = static_cast<LONG>(0xC0000004);

    std::vector<ULONG_PTR> buffer(4096);
    LONG status = too_small;
    // The buffer doubles before every call, so the first call already uses 8192 words. The
    // reported needed size is ignored, and the loop repeats until the list fits.
    while (status == too_small) {
        buffer.resize(buffer.size() * 2);
        ULONG needed = 0;
        status = ::NtQuerySystemInformation(extended_handle_information, buffer.data(),
                                            static_cast<ULONG>(buffer.size() * sizeof(ULONG_PTR)),
                                            &needed);
    }
    EXPECT_EQ(status, 0);
    // A failed query records a failure and counts zero handles.
    if (status != 0) return 0;
    const auto* handles = reinterpret_cast<const Handles*>(buffer.data());
    const ULONG_PTR self = ::GetCurrentProcessId();
    std::size_t count = 0;
    for (ULONG_PTR k = 0; k < handles->count; ++k) {
        // Only handles owned by this process's id are counted.
        if (handles->first[k].process == self) ++count;
    }
    return count;
}

#else

std::size_t open_descriptors() {
    std::size_t count = 0;
    // Every entry in /proc/self/fd is one open descriptor. Before and after counts come from the
    // same call, so any descriptor the iteration itself holds appears in both.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        ++count;
    }
    return count;
}

#endif

unsigned ansi_code_page() {
#ifdef _WIN32
    // Off Windows the value is always 1252.
    return ::GetACP();
#else
    return 1252;
#endif
}

// Always makes a folder. On other systems it adds a FIFO and a character device, and when mknod is
// refused it uses /dev/null instead. A failed mkfifo is recorded, but the FIFO entry is still
// returned.
std::vector<NotAFile> make_not_files(const std::filesystem::path& folder, std::string_view ending) {
    using std::filesystem::file_type;
    const std::filesystem::path inner = folder / ("folder" + std::string(ending));
    std::filesystem::create_directory(inner);
    std::vector<NotAFile> made{{"a folder", inner, file_type::directory}};
#ifndef _WIN32
    const std::filesystem::path fifo = folder / ("fifo" + std::string(ending));
    EXPECT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    made.push_back({"a FIFO", fifo, file_type::fifo});
    std::filesystem::path device = folder / ("null" + std::string(ending));
    if (::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) device = "/dev/null";
    made.push_back({"a device", device, file_type::character});
#endif
    return made;
}

// Reports whether a file can still be opened for appending after its only permission is owner
// read. Where it can, the process is not held back by file permissions, so tests skip their
// read-only checks.
bool writes_read_only_files() {
    TempDir dir;
    write_text(dir / "probe", "");
    std::filesystem::permissions(dir / "probe", std::filesystem::perms::owner_read);
    return std::ofstream(dir / "probe", std::ios::binary | std::ios::app).is_open();
}

}  // namespace kestrivo::testing
