// What opening and saving a ROM costs, and how many bytes of it they touch.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "counting_file_system.h"
#include "rom/header.h"
#include "rom/species_file.h"
#include "rom/starter_table.h"

namespace {

namespace fs = std::filesystem;
using namespace kestrivo::rom;
using kestrivo::testing::CountingFileSystem;

// A 16 MiB English Ruby image, sparse but for its header.
fs::path ruby_rom() {
    static const fs::path path = [] {
        fs::path file = fs::temp_directory_path() / "kestrivo-bench-ruby.gba";
        { std::ofstream create(file, std::ios::binary | std::ios::trunc); }
        fs::resize_file(file, 16 * 1024 * 1024);
        std::fstream io(file, std::ios::binary | std::ios::in | std::ios::out);
        io.seekp(0xA0);
        io << "POKEMON RUBYAXVE";
        return file;
    }();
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

void BM_IdentifyAndReadTable(benchmark::State& state) {
    const fs::path rom = ruby_rom();
    CountingFileSystem counted;
    for (auto _ : state) {
        Result<File> file = File::open(rom, OpenMode::read_write_create);
        Result<Header> header = read_header(*file);
        (void)file->close();
        Result<TableTexts> texts = read_starters(rom, header->table_offset);
        benchmark::DoNotOptimize(texts);
    }
    report_bytes(state, counted);
}
BENCHMARK(BM_IdentifyAndReadTable);

// Includes putting the six bytes on the disk, which is what a save waits for.
void BM_SaveTable(benchmark::State& state) {
    const fs::path rom = ruby_rom();
    const TableTexts texts{"21", "1", "24", "1", "27", "1"};
    CountingFileSystem counted;
    for (auto _ : state) {
        Status saved = write_starters(rom, 0x3F76C4, texts);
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
