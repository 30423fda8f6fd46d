#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace kestrivo::cli {

// Windows hands over arguments in UTF-16, which may hold a lone surrogate that no UTF-8 text can
// carry. These two convert losslessly: valid text becomes plain UTF-8, a lone surrogate gets the
// three bytes that UTF-8 would give it (WTF-8), and the way back restores it.
std::string utf8_from_utf16(std::u16string_view text);
std::u16string utf16_from_utf8(std::string_view text);

// The path that an argument names: on Windows from its UTF-16 form, elsewhere its bytes as given.
std::filesystem::path argument_path(const std::string& argument);

// The path as UTF-8 text for the output; bytes that are not UTF-8 become U+FFFD.
std::string path_text(const std::filesystem::path& path);

}  // namespace kestrivo::cli
