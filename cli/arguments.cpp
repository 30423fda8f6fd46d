/*
 * Converts text between UTF-16 and UTF-8 for command-line arguments and paths, and turns paths
 * into printable UTF-8. utf8_from_utf16 joins each valid surrogate pair into one code point and
 * encodes every other unit on its own, so a lone surrogate becomes a three-byte sequence.
 * utf16_from_utf8 decodes with next_utf8, which accepts those surrogate sequences, so such a unit
 * comes back unchanged. path_text decodes the path's text again and puts U+FFFD in place of every
 * malformed sequence and every surrogate.
 */
#include "cli/arguments.h"

#include <optional>

namespace kestrivo::cli {

namespace {

constexpr char32_t replacement = 0xFFFD;

// Picks the shortest form by range: U+00E9 gives 0xC3 0xA9, and a surrogate such as 0xD800 falls
// into the three-byte branch as 0xED 0xA0 0x80.
void put_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | c >> 18);
        out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The next character of UTF-8 text from i on, surrogates included; none for a malformed
// sequence, of which one byte is then skipped.
std::optional<char32_t> next_utf8(std::string_view text, std::size_t& i) {
    // Needs i < text.size(); i moves past the lead byte first, so a rejected sequence skips only
    // that byte and the caller's loop still advances.
    const auto lead = static_cast<unsigned char>(text[i++]);
    if (lead < 0x80) return lead;
    std::size_t more = 0;
    char32_t c = 0;
    char32_t least = 0;
    if ((lead & 0xE0) == 0xC0) {
        more = 1;
        c = lead & 0x1Fu;
        least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        more = 2;
        c = lead & 0x0Fu;
        least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        more = 3;
        c = lead & 0x07u;
        least = 0x10000;
    } else {
        return std::nullopt;
    }
    // A sequence cut off by the end of the text is malformed too.
    if (text.size() - i < more) return std::nullopt;
    for (std::size_t k = 0; k < more; ++k) {
        const auto byte = static_cast<unsigned char>(text[i + k]);
        if ((byte & 0xC0) != 0x80) return std::nullopt;
        c = c << 6 | (byte & 0x3Fu);
    }
    // Rejects overlong forms (C0 80 decodes to 0, below 0x80) and values above U+10FFFF, but lets
    // surrogates through.
    if (c < least || c > 0x10FFFF) return std::nullopt;
    // The continuation bytes are consumed only once the whole sequence has been accepted.
    i += more;
    return c;
}

bool is_surrogate(char32_t c) {
    return c >= 0xD800 && c <= 0xDFFF;
}

}  // namespace

std::string utf8_from_utf16(std::u16string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        // Only a high surrogate followed by a low one is combined: D83D DE00 gives 0x10000 + (0x3D
        // << 10) + 0x200 = 0x1F600.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00u);
        }
        put_utf8(out, c);
    }
    return out;
}

std::u16string utf16_from_utf8(std::string_view text) {
    std::u16string out;
    for (std::size_t i = 0; i < text.size();) {
        // A malformed sequence becomes U+FFFD, with one byte consumed.
        const char32_t c = next_utf8(text, i).value_or(replacement);
        // Code points above the BMP are split back into a pair: 0x1F600 gives D83D DE00.
        if (c >= 0x10000) {
            out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

std::filesystem::path argument_path(const std::string& argument) {
#ifdef _WIN32
    const std::u16string wide = utf16_from_utf8(argument);
    // Each UTF-16 unit is copied into one wchar_t, which is 16 bits wide on Windows.
    return std::filesystem::path(std::wstring(wide.begin(), wide.end()));
#else
    return std::filesystem::path(argument);
#endif
}

std::string path_text(const std::filesystem::path& path) {
#ifdef _WIN32
    const std::wstring& wide = path.native();
    const std::string text = utf8_from_utf16(std::u16string(wide.begin(), wide.end()));
#else
    const std::string& text = path.native();
#endif
    std::string out;
    // Decoded again because native bytes on POSIX need not be UTF-8 at all.
    for (std::size_t i = 0; i < text.size();) {
        const std::optional<char32_t> c = next_utf8(text, i);
        // A surrogate that came from a lone UTF-16 unit is replaced as well, so the result is
        // valid UTF-8.
        put_utf8(out, c && !is_surrogate(*c) ? *c : replacement);
    }
    return out;
}

}  // namespace kestrivo::cli
