#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kestrivo::windows {

// What the program's command line asks for. It is read before any window system starts, so that
// the help, the version and the complaint about a wrong call need no display.
struct StartOptions {
    // Set when the program only answers: it shows the text and ends with this status.
    std::optional<int> exit_status;
    std::string text;                // UTF-8
    bool is_error = false;           // the text complains about a wrong call
    std::optional<std::string> rom;  // the ROM to open at the start, as given
};

// Reads the arguments after the program's name (UTF-8). Qt's own options, such as -style NAME or
// -reverse, are passed over with their values: QApplication takes them.
StartOptions read_start_options(const std::vector<std::string>& arguments);

}  // namespace kestrivo::windows
