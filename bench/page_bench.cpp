// The page in the browser (build-web/kestrivo.html in Debian's chromium, driven by
// page_driver.mjs): how soon after opening it takes a file, and how long it takes from a file
// taken to what it holds shown, for a 16 MiB retail ROM and a 32 MiB one that is searched
// through; and the size of the page. The times are the page's own, taken with performance.now().
#include <benchmark/benchmark.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>

extern char** environ;

namespace {

const std::filesystem::path page = KESTRIVO_WEB_BUILD "/kestrivo.html";
const std::filesystem::path roms = std::filesystem::temp_directory_path() / "kestrivo-page-bench";

// The driver as a child process, asked through a pipe and answering through another.
class Driver {
  public:
    Driver() {
        int ask[2], answer[2];
        if (pipe(ask) != 0 || pipe(answer) != 0) throw std::runtime_error("pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, ask[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, answer[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, ask[1]);
        posix_spawn_file_actions_addclose(&actions, answer[0]);
        const std::string modules = KESTRIVO_WEB_BUILD "/web/tests/npm/node_modules";
        char* argv[] = {const_cast<char*>("node"), const_cast<char*>(KESTRIVO_PAGE_DRIVER),
                        const_cast<char*>(page.c_str()), const_cast<char*>(modules.c_str()),
                        nullptr};
        if (posix_spawnp(&child_, "node", &actions, nullptr, argv, environ) != 0) {
            throw std::runtime_error("node");
        }
        posix_spawn_file_actions_destroy(&actions);
        close(ask[0]);
        close(answer[1]);
        to_ = fdopen(ask[1], "w");
        from_ = fdopen(answer[0], "r");
    }
    ~Driver() {
        std::fclose(to_);  // the driver ends with its input
        std::fclose(from_);
        int status = 0;
        waitpid(child_, &status, 0);
    }
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    // Milliseconds, or a negative number where the page refused.
    double ask(const std::string& request) {
        std::fprintf(to_, "%s\n", request.c_str());
        std::fflush(to_);
        double ms = -1;
        if (std::fscanf(from_, "%lf", &ms) != 1)
            throw std::runtime_error("no answer from the page");
        return ms;
    }

  private:
    pid_t child_ = 0;
    std::FILE* to_ = nullptr;
    std::FILE* from_ = nullptr;
};

Driver& driver() {
    static Driver the_driver;
    return the_driver;
}

void time_requests(benchmark::State& state, const std::string& request) {
    for (auto _ : state) {
        const double ms = driver().ask(request);
        if (ms < 0) {
            state.SkipWithError("the page refused the ROM");
            return;
        }
        state.SetIterationTime(ms / 1000);
    }
}

void page_ready(benchmark::State& state) {
    time_requests(state, "ready");
    state.counters["page_bytes"] = static_cast<double>(std::filesystem::file_size(page));
}
BENCHMARK(page_ready)->UseManualTime()->Unit(benchmark::kMillisecond);

// English Ruby 1.0, 16 MiB: its known places confirm everything, nothing is searched. "identify"
// starts with the file's bytes read by the browser, "open" with the file taken.
void identify_retail_16_mib(benchmark::State& state) {
    time_requests(state, "identify " + (roms / "ruby.gba").string());
}
BENCHMARK(identify_retail_16_mib)->UseManualTime()->Unit(benchmark::kMillisecond);
void open_retail_16_mib(benchmark::State& state) {
    time_requests(state, "open " + (roms / "ruby.gba").string());
}
BENCHMARK(open_retail_16_mib)->UseManualTime()->Unit(benchmark::kMillisecond);

// German Sapphire, 32 MiB, its code moved: the whole file is searched.
void identify_searched_32_mib(benchmark::State& state) {
    time_requests(state, "identify " + (roms / "sapphire.gba").string());
}
BENCHMARK(identify_searched_32_mib)->UseManualTime()->Unit(benchmark::kMillisecond);
void open_searched_32_mib(benchmark::State& state) {
    time_requests(state, "open " + (roms / "sapphire.gba").string());
}
BENCHMARK(open_searched_32_mib)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    signal(SIGPIPE, SIG_IGN);
    const std::string write_roms = std::string(KESTRIVO_TEST_ROMS) + " " + roms.string();
    if (std::system(write_roms.c_str()) != 0) return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(roms);
    return 0;
}
