#include "rom/text/ansi_code_page.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace kestrivo::rom {
namespace {

using namespace std::string_literals;

// On Windows the test command runs these tests under Wine in Windows-1252 and again in Japanese
// 932; each group skips the other code page's run.
template <unsigned page>
class InCodePage : public ::testing::Test {
  protected:
    void SetUp() override {
        unsigned system = testing::ansi_code_page();
        if (system != page) GTEST_SKIP() << "the code page is " << system;
    }
};

using AnsiCodePage1252 = InCodePage<1252>;

TEST_F(AnsiCodePage1252, TurnsEachByteIntoOneCharacter) {
    EXPECT_EQ(ansi_to_utf8("POKEMON RUBY"), "POKEMON RUBY");
    EXPECT_EQ(ansi_to_utf8("a\0b"s), "a\0b"s);          // a zero byte is U+0000, not an end
    EXPECT_EQ(ansi_to_utf8("Pok\xE9mon"), "Pokémon");    // Latin-1 range
    EXPECT_EQ(ansi_to_utf8("\x80\x9F"), "€Ÿ");           // Windows-1252's own range
    EXPECT_EQ(ansi_to_utf8("\x81"), "\u0081");           // unassigned: the C1 control
}

TEST_F(AnsiCodePage1252, EveryByteComesBackUnchanged) {
    std::string all;
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    EXPECT_EQ(utf8_to_ansi(ansi_to_utf8(all)), all);
}

TEST_F(AnsiCodePage1252, CharactersOutsideTheCodePageBecomeQuestionMarks) {
    EXPECT_EQ(utf8_to_ansi("Mailto:varn@example.org"), "Mailto:varn@example.org");
    EXPECT_EQ(utf8_to_ansi("Größe"), "Gr\xF6\xDF" "e");
    EXPECT_EQ(utf8_to_ansi("日本"), "??");
    EXPECT_EQ(utf8_to_ansi("\xC3"), "?");  // cut-off UTF-8
}

// A malformed sequence is refused as Windows refuses it: it becomes question marks, never the
// character that an overlong form spells, and the letters around it stay. (How many question
// marks differs between decoders, so only that there are some is checked.)
TEST(AnsiCodePage, RefusesMalformedUtf8) {
    struct Case {
        const char* what;
        std::string bad;
    };
    const Case cases[] = {
        {"overlong ':' in two bytes", "\xC0\xBA"},
        {"overlong '/' in two bytes", "\xC1\xAF"},
        {"overlong '/' in three bytes", "\xE0\x80\xAF"},
        {"overlong '/' in four bytes", "\xF0\x80\x80\xAF"},
        {"surrogate", "\xED\xA0\x80"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80"},
        {"lone continuation byte", "\x80"},
        {"sequence cut short", "\xE2\x82"},
    };
    for (const Case& c : cases) {
        const std::string ansi = utf8_to_ansi("a" + c.bad + "b");
        ASSERT_GE(ansi.size(), 3u) << c.what;
        EXPECT_EQ(ansi.front(), 'a') << c.what;
        EXPECT_EQ(ansi.back(), 'b') << c.what;
        EXPECT_EQ(ansi.find_first_not_of('?', 1), ansi.size() - 1) << c.what << ": " << ansi;
    }
}


#ifdef _WIN32

using AnsiCodePage932 = InCodePage<932>;

TEST_F(AnsiCodePage932, TwoBytesMayMakeOneCharacter) {
    const std::string pokemon = "\x83\x7C\x83\x50\x83\x82\x83\x93";
    EXPECT_EQ(ansi_to_utf8(pokemon), "ポケモン");
    EXPECT_EQ(utf8_to_ansi("ポケモン"), pokemon);
    EXPECT_EQ(ansi_to_utf8("POKEMON RUBY"), "POKEMON RUBY");
    EXPECT_EQ(ansi_to_utf8("a\0b"s), "a\0b"s);
    EXPECT_EQ(ansi_to_utf8("\xB1"), "ｱ");  // half-width katakana take one byte
    EXPECT_EQ(utf8_to_ansi("ｱ"), "\xB1");
    EXPECT_EQ(utf8_to_ansi("Mailto:한"), "Mailto:?");
}

#endif

}  // namespace
}  // namespace kestrivo::rom
