#include "rom/text/ansi_code_page.h"

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <array>
#include <cstdint>
#endif

namespace kestrivo::rom {

#ifdef _WIN32

namespace {
std::string convert(std::string_view text, UINT from, UINT to) {
    if (text.empty()) return {};
    int length = static_cast<int>(text.size());
    int wide_length = ::MultiByteToWideChar(from, 0, text.data(), length, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(wide_length), L'\0');
    ::MultiByteToWideChar(from, 0, text.data(), length, wide.data(), wide_length);
    int out_length = ::WideCharToMultiByte(to, 0, wide.data(), wide_length, nullptr, 0, nullptr,
                                           nullptr);
    std::string out(static_cast<std::size_t>(out_length), '\0');
    ::WideCharToMultiByte(to, 0, wide.data(), wide_length, out.data(), out_length, nullptr,
                          nullptr);
    return out;
}
}  // namespace

std::string ansi_to_utf8(std::string_view bytes) { return convert(bytes, CP_ACP, CP_UTF8); }
std::string utf8_to_ansi(std::string_view text) { return convert(text, CP_UTF8, CP_ACP); }

#else

namespace {

// Windows-1252 from 0x80 to 0x9F; the five unassigned bytes map to the C1 controls, as on Windows.
// The bytes from 0xA0 on are Latin-1.
constexpr std::array<char32_t, 32> high_controls{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char32_t character_of(unsigned char byte) {
    if (byte >= 0x80 && byte < 0xA0) return high_controls[byte - 0x80u];
    return byte;
}

void append_utf8(std::string& out, char32_t c) {
    auto put = [&](unsigned value) { out.push_back(static_cast<char>(value)); };
    if (c < 0x80) {
        put(c);
    } else if (c < 0x800) {
        put(0xC0 | (c >> 6));
        put(0x80 | (c & 0x3F));
    } else {
        put(0xE0 | (c >> 12));
        put(0x80 | ((c >> 6) & 0x3F));
        put(0x80 | (c & 0x3F));
    }
}

// Decodes one UTF-8 character at text[i] and moves i past it. A malformed sequence (overlong
// forms, surrogates, beyond U+10FFFF, a cut sequence) gives one U+FFFD for its longest valid
// start, as Windows decodes it: "\xC0\xBA" is two of them, never ':'.
char32_t next_character(std::string_view text, std::size_t& i) {
    auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    unsigned char lead = byte(i++);
    if (lead < 0x80) return lead;
    if (lead < 0xC2 || lead > 0xF4) return 0xFFFD;
    std::size_t follow = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
    // The second byte's range rules out the overlong forms, the surrogates and too large values.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
    char32_t c = lead & (0x3F >> follow);
    for (std::size_t k = 0; k < follow; ++k, ++i) {
        if (i >= text.size()) return 0xFFFD;
        unsigned char next = byte(i);
        if (k == 0 ? (next < low || next > high) : (next & 0xC0) != 0x80) return 0xFFFD;
        c = (c << 6) | (next & 0x3Fu);
    }
    return c;
}

char to_ansi(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
    for (std::size_t k = 0; k < high_controls.size(); ++k) {
        if (high_controls[k] == c) return static_cast<char>(0x80 + k);
    }
    return '?';
}

}  // namespace

std::string ansi_to_utf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (char byte : bytes) append_utf8(out, character_of(static_cast<unsigned char>(byte)));
    return out;
}

std::string utf8_to_ansi(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) out.push_back(to_ansi(next_character(text, i)));
    return out;
}

#endif

}  // namespace kestrivo::rom
