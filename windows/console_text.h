#pragma once

#include <string_view>

namespace kestrivo::windows {

// Shows the program's answer to its command line (the help, the version, or the complaint about a
// wrong call, is_error) where the one who started it reads it, before any window exists: on
// standard output, a complaint on standard error. One file per platform implements it; a program
// without a console of its own finds another way there.
void show_console_text(std::string_view utf8_text, bool is_error);

}  // namespace kestrivo::windows
