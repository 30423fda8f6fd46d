#pragma once

#include <string>
#include <string_view>

namespace kestrivo::rom {

// Text in the system's ANSI code page: the code page of Windows where there is one, Windows-1252
// everywhere else. A zero byte stands for U+0000; in a double-byte code page two bytes may make
// one character.
std::string ansi_to_utf8(std::string_view bytes);

// The reverse; a character the code page lacks becomes '?', as Windows does it.
std::string utf8_to_ansi(std::string_view text);

}  // namespace kestrivo::rom
