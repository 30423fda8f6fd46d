// kestrivo-cli show of one 16 MiB ROM as a whole process: the time from the spawn to its end, and
// the process's own peak memory.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "species_art.h"
#include "synthetic_rom.h"

extern char** environ;

namespace {

constexpr std::uint64_t mib = 1024 * 1024;

// Arg 0: English Ruby 1.0, whose code at its known places confirms the table, the level and the
// species' tables without a search; arg 1: a German Ruby, whose code is searched for through the
// whole file. Both name their species themselves.
std::filesystem::path bench_rom(std::int64_t which) {
    if (which == 0) {
        const auto rom = kestrivo::bench::synthetic_rom("kestrivo-cli-bench.gba", "POKEMON RUBY",
                                                        "AXVE", 16 * mib, 0x109E50, 0x3F76C4,
                                                        0x8219A);
        kestrivo::testing::place_species(rom, kestrivo::testing::ruby_1_0_species);
        return rom;
    }
    const auto rom =
        kestrivo::bench::synthetic_rom("kestrivo-cli-bench-de.gba", "POKEMON RUBY", "AXVD",
                                       16 * mib, 16 * mib - 0x1000, 0x3F7700, 16 * mib - 0x2000);
    kestrivo::testing::place_species(rom, {16 * mib - 0x3000, 0x1F716C, 16 * mib - 0x2F00,
                                           0x1E8354, 16 * mib - 0x2E00, 0x1EA5B4});
    return rom;
}

// Runs a program with its arguments and its output thrown away; gives its exit status.
int run_program(const char* program, std::vector<const char*> arguments) {
    std::vector<char*> argv{const_cast<char*>(program)};
    for (const char* argument : arguments) argv.push_back(const_cast<char*>(argument));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child;
    const int spawned = posix_spawn(&child, program, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs kestrivo-cli with one or two arguments.
int run_cli(const char* first, const char* second = nullptr) {
    std::vector<const char*> arguments{first};
    if (second != nullptr) arguments.push_back(second);
    return run_program(KESTRIVO_CLI, arguments);
}

// The child's own high-water mark in KiB, read as it exits. The peak that wait4 reports would
// start from this process's, which the spawn carries over, so the child is stopped at its exit
// under ptrace and its status read while its memory still exists.
long peak_kib_of_show(const std::string& rom) {
    const pid_t child = fork();
    if (child == 0) {
        ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        execl(KESTRIVO_CLI, KESTRIVO_CLI, "show", rom.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);  // stopped at the exec
    if (!WIFSTOPPED(status)) return -1;
    ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACEEXIT);
    ptrace(PTRACE_CONT, child, nullptr, nullptr);
    long peak = -1;
    while (waitpid(child, &status, 0) == child && WIFSTOPPED(status)) {
        if (status >> 8 == (SIGTRAP | PTRACE_EVENT_EXIT << 8)) {
            std::ifstream info("/proc/" + std::to_string(child) + "/status");
            for (std::string line; std::getline(info, line);) {
                if (line.rfind("VmHWM:", 0) == 0) peak = std::stol(line.substr(6));
            }
        }
        const int signal = WSTOPSIG(status) == SIGTRAP ? 0 : WSTOPSIG(status);
        ptrace(PTRACE_CONT, child, nullptr, reinterpret_cast<void*>(static_cast<long>(signal)));
    }
    return peak;
}

void BM_show_process(benchmark::State& state) {
    const std::filesystem::path rom = bench_rom(state.range(0));
    const std::string path = rom.string();
    for (auto _ : state) {
        if (run_cli("show", path.c_str()) != 0) state.SkipWithError("show failed");
    }
    state.counters["peak_KiB"] = static_cast<double>(peak_kib_of_show(path));
    std::filesystem::remove(rom);
}
BENCHMARK(BM_show_process)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The yardstick: xxd reading the six bytes of English Ruby 1.0's starter table, as a process.
void BM_xxd_six_bytes_process(benchmark::State& state) {
    const std::filesystem::path rom = bench_rom(0);
    const std::string path = rom.string();
    for (auto _ : state) {
        if (run_program("/usr/bin/xxd", {"-s", "0x3F76C4", "-l", "6", path.c_str()}) != 0) {
            state.SkipWithError("xxd failed");
        }
    }
    std::filesystem::remove(rom);
}
BENCHMARK(BM_xxd_six_bytes_process)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same process doing nothing but --version: what the start and end of any process cost here.
void BM_version_process(benchmark::State& state) {
    for (auto _ : state) {
        if (run_cli("--version") != 0) state.SkipWithError("--version failed");
    }
}
BENCHMARK(BM_version_process)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
