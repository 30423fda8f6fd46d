// The main window's open command without the dialog, and the cold start of the program against a
// bare Qt window in the same run.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "gui/form1.h"
#include "species_art.h"
#include "synthetic_rom.h"

extern char** environ;

namespace {

using kestrivo::windows::Form1;
using kestrivo::windows::Form1Outside;

class FixedDialog final : public kestrivo::windows::OpenFileDialog {
  public:
    explicit FixedDialog(QString path) : path_(std::move(path)) {}
    void exec() override {}
    QString path() const override { return path_; }
    void set_path(const QString& path) override { path_ = path; }

  private:
    QString path_;
};

class NoWarnings final : public kestrivo::windows::WarningBox {
  public:
    void warn(QWidget*, const QString&, const QString&) override {}
};

// Header, 411 names into three lists, the starter table and the exchange that selects them.
// Arg 0: English Ruby 1.0 of 16 MiB, whose own code confirms its table; arg 1: a German Ruby
// expanded to 32 MiB, whose code is searched for through the whole file.
void BM_open_command(benchmark::State& state) {
    constexpr std::uint64_t mib = 1024 * 1024;
    const auto rom = state.range(0) == 0
                         ? kestrivo::bench::synthetic_rom("kestrivo-open-bench.gba", "POKEMON RUBY",
                                                          "AXVE", 16 * mib, 0x109E50, 0x3F76C4, 0x8219A)
                         : kestrivo::bench::synthetic_rom("kestrivo-open-bench-de.gba",
                                                          "POKEMON RUBY", "AXVD", 32 * mib,
                                                          32 * mib - 0x1000, 0x3F7700, 32 * mib - 0x2000);
    Form1 form(Form1Outside{std::make_unique<FixedDialog>(QString::fromStdString(rom.string())),
                            std::make_unique<NoWarnings>(), KESTRIVO_SHIPPED_SPECIES_FILE});
    QAction* load_rom = form.findChild<QAction*>(QStringLiteral("load_rom"));
    for (auto _ : state) load_rom->trigger();
    auto* list = form.findChild<QListWidget*>(QStringLiteral("List3"));
    if (list->count() != 411 || list->currentRow() != 282) state.SkipWithError("open went wrong");
    std::filesystem::remove(rom);
}
BENCHMARK(BM_open_command)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Runs the start probe to a shown window; the time is the whole process, the peak its memory.
// With a ROM, the main window opens it before it shows.
void start_window(benchmark::State& state, const char* which, const char* rom = nullptr) {
    const std::filesystem::path peak_file =
        std::filesystem::temp_directory_path() / ("kestrivo-peak-" + std::to_string(getpid()));
    const std::string peak_path = peak_file.string();
    long peak_kib = 0;
    double cpu_seconds = 0;  // the probe's own, less shaken by other work on the machine
    for (auto _ : state) {
        char* argv[] = {const_cast<char*>(KESTRIVO_START_PROBE), const_cast<char*>(which),
                        const_cast<char*>(peak_path.c_str()), const_cast<char*>(rom), nullptr};
        pid_t child;
        if (posix_spawn(&child, KESTRIVO_START_PROBE, nullptr, nullptr, argv, environ) != 0) {
            state.SkipWithError("cannot start the probe");
            return;
        }
        int status = 0;
        rusage usage{};
        wait4(child, &status, 0, &usage);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("probe failed");
        long probe_peak = 0;
        std::ifstream(peak_file) >> probe_peak;
        peak_kib = std::max(peak_kib, probe_peak);
        cpu_seconds += static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    }
    std::filesystem::remove(peak_file);
    state.counters["peak_KiB"] = static_cast<double>(peak_kib);
    state.counters["probe_cpu_ms"] =
        benchmark::Counter(cpu_seconds * 1e3, benchmark::Counter::kAvgIterations);
}

// The main window started with a ROM named, as `kestrivo ROM` starts: English Ruby 1.0 with its
// names and the pictures of its three starters, read from the ROM.
void start_window_with_rom(benchmark::State& state) {
    constexpr std::uint64_t mib = 1024 * 1024;
    const auto rom = kestrivo::bench::synthetic_rom("kestrivo-start-bench.gba", "POKEMON RUBY",
                                                    "AXVE", 16 * mib, 0x109E50, 0x3F76C4, 0x8219A);
    kestrivo::testing::place_species(rom, kestrivo::testing::ruby_1_0_species);
    const std::string path = rom.string();
    start_window(state, "form1", path.c_str());
    std::filesystem::remove(rom);
}

BENCHMARK_CAPTURE(start_window, bare_qt_window, "bare")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(start_window, bare_window_with_text, "text")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(start_window, kestrivo_form1, "form1")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(start_window_with_rom)
    ->Name("start_window/kestrivo_form1_with_rom_names_and_pictures")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// The main window as it started before its icons were read on first use, in the same run.
BENCHMARK_CAPTURE(start_window, kestrivo_form1_icons_read_at_once, "form1_icons_at_once")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // Headless unless a display is asked for; the probes inherit the choice.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
