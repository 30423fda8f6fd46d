#pragma once

#include <filesystem>

namespace kestrivo::rom {

// The folder of the running program's executable, symbolic links resolved; empty if the system
// does not tell.
std::filesystem::path program_directory();

}  // namespace kestrivo::rom
