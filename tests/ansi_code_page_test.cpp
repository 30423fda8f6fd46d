#include "rom/ansi_code_page.h"

#include <gtest/gtest.h>

namespace kestrivo::rom {
namespace {

using namespace std::string_literals;

TEST(AnsiCodePage, TurnsEachByteIntoOneCharacter) {
    EXPECT_EQ(ansi_to_utf8("POKEMON RUBY"), "POKEMON RUBY");
    EXPECT_EQ(ansi_to_utf8("a\0b"s), "a\0b"s);          // a zero byte is U+0000, not an end
    EXPECT_EQ(ansi_to_utf8("Pok\xE9mon"), "Pokémon");    // Latin-1 range
    EXPECT_EQ(ansi_to_utf8("\x80\x9F"), "€Ÿ");           // Windows-1252's own range
    EXPECT_EQ(ansi_to_utf8("\x81"), "\u0081");           // unassigned: the C1 control
}

TEST(AnsiCodePage, EveryByteComesBackUnchanged) {
    std::string all;
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    EXPECT_EQ(utf8_to_ansi(ansi_to_utf8(all)), all);
}

TEST(AnsiCodePage, CharactersOutsideTheCodePageBecomeQuestionMarks) {
    EXPECT_EQ(utf8_to_ansi("Mailto:varn@example.org"), "Mailto:varn@example.org");
    EXPECT_EQ(utf8_to_ansi("Größe"), "Gr\xF6\xDF" "e");
    EXPECT_EQ(utf8_to_ansi("日本"), "??");
    EXPECT_EQ(utf8_to_ansi("\xC3"), "?");  // cut-off UTF-8
}

// Each malformed sequence is refused as Windows refuses it: one '?' for its longest valid start,
// and the next byte read afresh. An overlong form must never pass for the character it spells.
TEST(AnsiCodePage, RefusesMalformedUtf8) {
    struct Case {
        const char* what;
        std::string utf8;
        std::string ansi;
    };
    const Case cases[] = {
        {"overlong ':' in two bytes", "\xC0\xBA", "??"},
        {"overlong '/' in two bytes", "a\xC1\xAF" "b", "a??b"},
        {"overlong '/' in three bytes", "\xE0\x80\xAF", "???"},
        {"overlong in four bytes", "\xF0\x80\x80\xAF", "????"},
        {"surrogate", "\xED\xA0\x80", "???"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", "????"},
        {"lone continuation byte", "\x80", "?"},
        {"sequence cut by a plain letter", "\xE2\x82x", "?x"},
        {"shortest valid forms pass", "\xC2\xA0\xE0\xA0\x80", "\xA0?"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(utf8_to_ansi(c.utf8), c.ansi) << c.what;
    }
}

}  // namespace
}  // namespace kestrivo::rom
