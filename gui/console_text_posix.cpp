// The program's command-line answers on Linux: a terminal or whatever stdout and stderr are.
#include <cstdio>

#include "gui/console_text.h"

namespace kestrivo::windows {

void show_console_text(std::string_view utf8_text, bool is_error) {
    std::FILE* stream = is_error ? stderr : stdout;
    std::fwrite(utf8_text.data(), 1, utf8_text.size(), stream);
    std::fflush(stream);
}

}  // namespace kestrivo::windows
