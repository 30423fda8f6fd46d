// Where the running program lies, on Windows.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <string>

#include "rom/files/program_directory.h"

namespace kestrivo::rom {

std::filesystem::path program_directory() {
    // A long path does not fit MAX_PATH; the call then fills the buffer and says nothing else, so
    // it grows until the path fits, up to the longest path the system has.
    constexpr std::size_t longest = 32768;
    std::wstring path(MAX_PATH, L'\0');
    while (true) {
        const DWORD got =
            ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (got == 0) return {};
        if (got < path.size()) {
            path.resize(got);
            return std::filesystem::path(path).parent_path();
        }
        if (path.size() >= longest) return {};
        path.resize(path.size() * 2);
    }
}

}  // namespace kestrivo::rom
