// What opening and saving a ROM costs, and how many bytes of it they touch.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "rom/header.h"
#include "rom/species_file.h"
#include "rom/starter_table.h"

namespace {

namespace fs = std::filesystem;
using namespace kestrivo::rom;

// Counts the bytes that pass through the platform's file calls.
class CountingFileSystem final : public FileSystem {
public:
    std::uint64_t read_bytes = 0;
    std::uint64_t written_bytes = 0;

    std::optional<Handle> open(const fs::path& path, OpenMode mode) override {
        return native_.open(path, mode);
    }
    std::optional<std::size_t> read(Handle file, std::uint64_t offset,
                                    std::span<std::uint8_t> out) override {
        auto got = native_.read(file, offset, out);
        read_bytes += got.value_or(0);
        return got;
    }
    bool write(Handle file, std::uint64_t offset, std::span<const std::uint8_t> bytes) override {
        written_bytes += bytes.size();
        return native_.write(file, offset, bytes);
    }
    std::optional<std::uint64_t> size(Handle file) override { return native_.size(file); }
    bool flush(Handle file) override { return native_.flush(file); }
    bool close(Handle file) override { return native_.close(file); }

private:
    FileSystem& native_ = native_file_system();
};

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
    state.counters["bytes_read"] = per_run(counted.read_bytes);
    state.counters["bytes_written"] = per_run(counted.written_bytes);
}

void BM_IdentifyAndReadTable(benchmark::State& state) {
    const fs::path rom = ruby_rom();
    CountingFileSystem counted;
    ScopedFileSystem scope(counted);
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
    ScopedFileSystem scope(counted);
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
