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

#include "synthetic_rom.h"

extern char** environ;

namespace {

constexpr std::uint64_t mib = 1024 * 1024;

// Arg 0: English Ruby 1.0, whose code at its known places confirms the table and the level
// without a search; arg 1: a German Ruby, whose code is searched for through the whole file.
std::filesystem::path bench_rom(std::int64_t which) {
    return which == 0
               ? kestrivo::bench::synthetic_rom("kestrivo-cli-bench.gba", "POKEMON RUBY", "AXVE",
                                                16 * mib, 0x109E50, 0x3F76C4, 0x8219A)
               : kestrivo::bench::synthetic_rom("kestrivo-cli-bench-de.gba", "POKEMON RUBY", "AXVD",
                                                16 * mib, 16 * mib - 0x1000, 0x3F7700,
                                                16 * mib - 0x2000);
}

// Runs kestrivo-cli with one or two arguments and its output thrown away; gives its exit status.
int run_cli(const char* first, const char* second = nullptr) {
    char* argv[] = {const_cast<char*>(KESTRIVO_CLI), const_cast<char*>(first),
                    const_cast<char*>(second), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child;
    const int spawned = posix_spawn(&child, KESTRIVO_CLI, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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

// The same process doing nothing but --version: what the start and end of any process cost here.
void BM_version_process(benchmark::State& state) {
    for (auto _ : state) {
        if (run_cli("--version") != 0) state.SkipWithError("--version failed");
    }
}
BENCHMARK(BM_version_process)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
