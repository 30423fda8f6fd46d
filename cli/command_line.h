#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace kestrivo::cli {

// What the program tells its caller; a makefile can test it.
enum ExitStatus : int {
    done = 0,
    usage_error = 1,   // unknown command or option, wrong number of species, unknown species
    rom_unusable = 2,  // a ROM could not be read or has no starter table
    write_failed = 3,  // writing the ROM or the patch failed
};

// Runs one command line: the arguments after the program name, in UTF-8 (see arguments.h). The
// result goes to out, every message to err. Without --species, the species file is the given one.
int run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
        const std::filesystem::path& default_species_file);

}  // namespace kestrivo::cli
