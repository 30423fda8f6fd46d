#include "cli/arguments.h"

#include <gtest/gtest.h>

namespace kestrivo::cli {
namespace {

TEST(Arguments, Utf16ComesThroughUtf8AndBackUnchanged) {
    struct Case {
        std::u16string wide;
        std::string utf8;
    };
    const Case cases[] = {
        {u"rom.gba", "rom.gba"},
        {u"Pok\u00e9mon Rubin.gba", "Pok\xC3\xA9mon Rubin.gba"},
        {u"\U0001F525.gba", "\xF0\x9F\x94\xA5.gba"},  // a surrogate pair
        // Lone surrogates, which Windows file names may hold, keep their own three bytes.
        {std::u16string{u'a', char16_t{0xD800}, u'b'},
         "a\xED\xA0\x80"
         "b"},
        {std::u16string{char16_t{0xDC00}}, "\xED\xB0\x80"},
        {std::u16string{char16_t{0xD83D}}, "\xED\xA0\xBD"},  // a pair's first half at the end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(utf8_from_utf16(c.wide), c.utf8);
        EXPECT_EQ(utf16_from_utf8(c.utf8), c.wide);
    }
}

TEST(Arguments, PathTextIsValidUtf8) {
    struct Case {
        std::string path;
        std::string text;
    };
    const Case cases[] = {
        {"roms/Pok\xC3\xA9mon.gba", "roms/Pok\xC3\xA9mon.gba"},
        {"latin1-\xE9.gba", "latin1-\xEF\xBF\xBD.gba"},      // a Latin-1 file name
        {"lone-\xED\xA0\x80", "lone-\xEF\xBF\xBD"},          // a surrogate is no UTF-8
        {"cut-\xC3", "cut-\xEF\xBF\xBD"},                    // a sequence cut short
        {"long-\xC0\xAF", "long-\xEF\xBF\xBD\xEF\xBF\xBD"},  // an overlong '/'
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(path_text(argument_path(c.path)), c.text);
    }
}

}  // namespace
}  // namespace kestrivo::cli
