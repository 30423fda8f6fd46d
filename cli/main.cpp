// kestrivo-cli: shows and sets the starters of Ruby, Sapphire, Emerald, FireRed and LeafGreen ROMs
// from the command line.
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/command_line.h"
#include "rom/files/program_directory.h"
#include "rom/species/species_file.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

int run_guarded(const std::vector<std::string>& arguments) {
    try {
        return kestrivo::cli::run(
            arguments, std::cout, std::cerr,
            kestrivo::rom::find_species_file(kestrivo::rom::program_directory()));
    } catch (const std::bad_alloc&) {
        std::cerr << "kestrivo-cli: Nicht genug Arbeitsspeicher.\n";
    } catch (const std::exception&) {
        std::cerr << "kestrivo-cli: Unerwarteter Fehler.\n";
    }
    return kestrivo::cli::write_failed;
}

}  // namespace

#ifdef _WIN32
int wmain(int argc, wchar_t* argv[]) {
    // The output is UTF-8; the console shows it as such while the program runs.
    const UINT code_page = GetConsoleOutputCP();
    SetConsoleOutputCP(CP_UTF8);
    std::vector<std::string> arguments;
    for (int k = 1; k < argc; ++k) {
        const std::wstring wide(argv[k]);
        arguments.push_back(
            kestrivo::cli::utf8_from_utf16(std::u16string(wide.begin(), wide.end())));
    }
    const int status = run_guarded(arguments);
    if (code_page != 0) SetConsoleOutputCP(code_page);
    return status;
}
#else
int main(int argc, char* argv[]) {
    return run_guarded(std::vector<std::string>(argv + 1, argv + argc));
}
#endif
