// Where the running program lies, on Linux.
#include <system_error>

#include "rom/files/program_directory.h"

namespace kestrivo::rom {

std::filesystem::path program_directory() {
    // The kernel's own link to the executable, with every symbolic link on the way resolved.
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    return executable.parent_path();
}

}  // namespace kestrivo::rom
