#pragma once

#include <string_view>

namespace kestrivo::windows {

// Shows a text that the program gives instead of opening its window: the help, the version, or
// what is wrong with the command line. On Linux it goes to stdout, or stderr for an error. A
// Windows program with windows has no console of its own: the text goes to the output that it was
// given (a pipe or a file), else to the console of the program that started it, else into a
// message box. The text is UTF-8 and ends with a line break.
void show_console_text(std::string_view utf8_text, bool is_error);

}  // namespace kestrivo::windows
