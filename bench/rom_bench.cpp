// What opening and saving a ROM costs, and how many bytes of it they touch.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "counting_file_system.h"
#include "rom/edits/changes.h"
#include "rom/games/identity.h"
#include "rom/species/lz77.h"
#include "rom/species/pictures.h"
#include "rom/species/species_file.h"
#include "species_art.h"
#include "synthetic_rom.h"

namespace {

namespace fs = std::filesystem;
using namespace kestrivo::rom;
using kestrivo::testing::CountingFileSystem;

constexpr std::uint64_t mib = 1024 * 1024;

// A 16 MiB English Ruby 1.0 image, sparse but for its header, its starter code and its table, and
// its species' names and a few pictures.
fs::path ruby_rom() {
    static const fs::path path = [] {
        fs::path rom =
            kestrivo::bench::synthetic_rom("kestrivo-bench-ruby.gba", "POKEMON RUBY", "AXVE",
                                           16 * mib, 0x109E50, 0x3F76C4, 0x8219A);
        kestrivo::testing::place_species(rom, kestrivo::testing::ruby_1_0_species);
        return rom;
    }();
    return path;
}

// A German Ruby expanded to 32 MiB, whose starter code sits near the end: the whole file is read.
fs::path german_rom() {
    static const fs::path path = [] {
        fs::path rom = kestrivo::bench::synthetic_rom("kestrivo-bench-german.gba", "POKEMON RUBY",
                                                      "AXVD", 32 * mib, 32 * mib - 0x1000, 0x3F7700,
                                                      32 * mib - 0x2000);
        // The functions that name the species' tables near the end as well.
        kestrivo::testing::place_species(rom, {32 * mib - 0x3000, 0x1F716C, 32 * mib - 0x2F00,
                                               0x1E8354, 32 * mib - 0x2E00, 0x1EA5B4});
        return rom;
    }();
    return path;
}

// English FireRed 1.0 as retail lays it out, 16 MiB: where its two functions lie is not known,
// so every FireRed is searched once.
fs::path firered_rom() {
    static const fs::path path =
        kestrivo::bench::synthetic_firered("kestrivo-bench-firered.gba", 16 * mib);
    return path;
}

// A FireRed hack expanded to 32 MiB with everything moved near the end: the whole file is read.
fs::path firered_hack() {
    static const fs::path path =
        kestrivo::bench::synthetic_firered("kestrivo-bench-firered-hack.gba", 32 * mib, 0x1800000);
    return path;
}

fs::path species_file_of(std::size_t names) {
    fs::path file = fs::temp_directory_path() / ("kestrivo-bench-" + std::to_string(names) + ".ini");
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    for (std::size_t k = 0; k < names; ++k) out << "Species" << k << "\r\n";
    return file;
}

void report_bytes(benchmark::State& state, const CountingFileSystem& counted) {
    auto per_run = [&](std::uint64_t total) {
        return static_cast<double>(total) / static_cast<double>(state.iterations());
    };
    state.counters["bytes_read"] = per_run(counted.bytes_read);
    state.counters["bytes_written"] = per_run(counted.bytes_written);
}

// Arg 0: an English retail ROM, confirmed by one word; arg 1: a ROM that needs the search; arg 2:
// a retail FireRed, searched; arg 3: a 32 MiB FireRed hack, searched.
fs::path rom_of(std::int64_t arg) {
    switch (arg) {
        case 0:
            return ruby_rom();
        case 1:
            return german_rom();
        case 2:
            return firered_rom();
        default:
            return firered_hack();
    }
}

void BM_IdentifyAndReadTable(benchmark::State& state) {
    const fs::path rom = rom_of(state.range(0));
    const Result<Identity> found = identify_rom(rom);
    const Places& places = found->places;
    if (state.range(0) < 2 && !places.first_battle) state.SkipWithError("no first battle found");
    if (state.range(0) < 2 && !found->names) state.SkipWithError("no names found");
    if (state.range(0) >= 2 && (!places.ball_scripts || !places.level_offset ||
                                !places.trainer_table || !places.evolution_table)) {
        state.SkipWithError("FireRed's places not found");
    }
    CountingFileSystem counted;
    for (auto _ : state) {
        Result<File> file = File::open(rom, OpenMode::read_only);
        Result<Identity> identity = identify(*file);
        Result<StarterValues> values = read_values(*file, identity->places);
        benchmark::DoNotOptimize(values);
    }
    report_bytes(state, counted);
}
BENCHMARK(BM_IdentifyAndReadTable)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

// One species' front picture from the open ROM: two table entries, the packed tiles and palette
// read and unpacked, the tiles turned into pixels.
void BM_ReadPicture(benchmark::State& state) {
    Result<File> file = File::open(ruby_rom(), OpenMode::read_only);
    const Places places = identify(*file)->places;
    for (auto _ : state) {
        Result<std::optional<Picture>> picture = read_picture(*file, places, 277);
        benchmark::DoNotOptimize(picture);
    }
    if (!*read_picture(*file, places, 277)) state.SkipWithError("no picture");
}
BENCHMARK(BM_ReadPicture)->Unit(benchmark::kMicrosecond);

// The decoding alone, from packed bytes in memory.
void BM_DecodePicture(benchmark::State& state) {
    const kestrivo::testing::PackedPicture packed = kestrivo::testing::packed_test_picture(7);
    for (auto _ : state) {
        const auto tiles = lz77_unpack(packed.tiles, 0x4000);
        const auto palette = lz77_unpack(packed.palette, 0x100);
        Picture picture = decode_picture(std::span(*tiles).first<picture_tile_bytes>(),
                                         std::span(*palette).first<palette_bytes>());
        benchmark::DoNotOptimize(picture);
    }
}
BENCHMARK(BM_DecodePicture)->Unit(benchmark::kMicrosecond);

// FireRed as above with its species' names, base stats and types, Professor Oak's words naming
// them, and the retail free space at its end (0xFF from 0xEB0B20 on, 1.3 MiB).
fs::path oak_rom() {
    static const fs::path path = [] {
        fs::path rom = kestrivo::bench::synthetic_firered("kestrivo-bench-oak.gba", 16 * mib);
        kestrivo::testing::place_species(rom, kestrivo::testing::firered_1_0_species, 0x400000);
        std::array<std::string, 3> messages = kestrivo::testing::english_oak_messages();
        const std::pair<std::string, std::string> names[] = {
            {"BULBASAUR", "SPECIES1"}, {"SQUIRTLE", "SPECIES7"}, {"CHARMANDER", "SPECIES4"}};
        for (std::string& message : messages) {
            for (const auto& [retail, ours] : names) {
                for (std::size_t at; (at = message.find(retail)) != std::string::npos;) {
                    message.replace(at, retail.size(), ours);
                }
            }
        }
        kestrivo::testing::place_oak_words(rom, kestrivo::testing::firered_1_0_oak, messages);
        constexpr std::uint64_t free_space = 0xEB0B20;
        std::fstream out(rom, std::ios::binary | std::ios::in | std::ios::out);
        out.seekp(static_cast<std::streamoff>(free_space));
        const std::string tail(16 * mib - free_space, '\xFF');
        out.write(tail.data(), static_cast<std::streamsize>(tail.size()));
        return rom;
    }();
    return path;
}

// The list of a save whose three messages all grow and move: the rival's parties read, each
// message made and laid out, and the free space read back from the file's end.
void BM_MakeChangesWithOakWords(benchmark::State& state) {
    const fs::path rom = oak_rom();
    const Identity identity = *identify_rom(rom);
    CountingFileSystem counted;
    Result<File> file = File::open(rom, OpenMode::read_only);
    for (auto _ : state) {
        Result<ChangeList> list =
            make_following_changes(*file, identity, {{277, 280, 283}, {}, {}, {}}, Following{});
        if (!list || !list->messages_left.empty()) state.SkipWithError("the words did not follow");
        benchmark::DoNotOptimize(list);
    }
    report_bytes(state, counted);
    (void)file->close();
}
BENCHMARK(BM_MakeChangesWithOakWords)->Unit(benchmark::kMicrosecond);

// Includes putting the bytes on the disk, which is what a save waits for.
void BM_SaveTable(benchmark::State& state) {
    const fs::path rom = ruby_rom();
    const ChangeList list = *make_changes(*identify_rom(rom), {{277, 280, 283}, 5, 286, 2});
    CountingFileSystem counted;
    for (auto _ : state) {
        Status saved = apply_changes(rom, list);
        benchmark::DoNotOptimize(saved);
    }
    report_bytes(state, counted);
}
BENCHMARK(BM_SaveTable)->Unit(benchmark::kMicrosecond);

void BM_ReadShippedSpeciesFile(benchmark::State& state) {
    for (auto _ : state) {
        SpeciesList list = read_species_list(KESTRIVO_SHIPPED_SPECIES_FILE);
        benchmark::DoNotOptimize(list);
        state.SetItemsProcessed(state.items_processed() + static_cast<std::int64_t>(list.names.size()));
    }
}
BENCHMARK(BM_ReadShippedSpeciesFile)->Unit(benchmark::kMicrosecond);

// items_per_second stays flat from a few hundred names to the largest list.
void BM_ReadSpeciesFileOfSize(benchmark::State& state) {
    const fs::path file = species_file_of(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        SpeciesList list = read_species_list(file);
        benchmark::DoNotOptimize(list);
        state.SetItemsProcessed(state.items_processed() + static_cast<std::int64_t>(list.names.size()));
    }
    fs::remove(file);
}
BENCHMARK(BM_ReadSpeciesFileOfSize)->Arg(411)->Arg(4096)->Arg(32767)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
