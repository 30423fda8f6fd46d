// Reads one species file as the program does and says what came of it, with the peak memory of
// the process, for tools/stress.sh.
#include <sys/resource.h>

#include <cstdio>

#include "rom/species/species_file.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s SPECIES-FILE\n", argv[0]);
        return 2;
    }
    kestrivo::rom::SpeciesList list = kestrivo::rom::read_species_list(argv[1]);
    std::size_t longest = 0;
    for (const std::string& name : list.names) longest = std::max(longest, name.size());

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("names=%zu longest=%zu failure=%s peak_kib=%ld\n", list.names.size(), longest,
                list.failure ? std::string(german_reason(*list.failure)).c_str() : "none",
                usage.ru_maxrss);
    return 0;
}
