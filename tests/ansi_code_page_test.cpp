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

}  // namespace
}  // namespace kestrivo::rom
