/*
 * Checks how read_start_options reads the command-line arguments. Either it sets an exit status
 * with a text to print (help, version or an error), or it leaves the status empty so the window
 * starts, maybe with a ROM to open. Qt's own options are passed over together with their values.
 */
#include "gui/start_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestrivo::windows {
namespace {

TEST(StartOptions, AnswersWithoutAWindow) {
    struct Case {
        std::vector<std::string> arguments;
        int status;
        bool is_error;
        std::string text;  // the start of the text
    };
    // Help wins even after a ROM name. An option is Qt's only if its name matches exactly, so
    // "-styles" is refused, and a Qt flag given a value ("-reverse=1") is refused too.
    const Case cases[] = {
        {{"--help"}, 0, false, "Aufruf:\n  kestrivo [ROM]\n"},
        {{"-h"}, 0, false, "Aufruf:"},
        {{"--version"}, 0, false, "kestrivo 0.1.0\n"},
        {{"-v"}, 0, false, "kestrivo 0.1.0\n"},
        // Qt's options are passed over with their values, in each of their forms.
        {{"-style", "fusion", "--reverse", "-stylesheet=a.qss", "--platform", "xcb", "-v"},
         0,
         false,
         "kestrivo 0.1.0\n"},
        {{"rom.gba", "--help"}, 0, false, "Aufruf:"},
        {{"--frob"}, 1, true, "kestrivo: Unbekannte Option „--frob“. Hilfe: kestrivo --help\n"},
        {{"-reverse=1"}, 1, true, "kestrivo: Unbekannte Option „-reverse=1“"},
        {{"-styles", "fusion"}, 1, true, "kestrivo: Unbekannte Option „-styles“"},
        {{"a.gba", "b.gba"}, 1, true, "kestrivo: Es kann nur eine ROM geöffnet werden.\n"},
        {{"-style"}, 1, true, "kestrivo: Nach „-style“ fehlt ein Wert.\n"},
    };
    for (const Case& c : cases) {
        // Names the failing case by its arguments.
        const std::string call = testing::PrintToString(c.arguments);
        const StartOptions options = read_start_options(c.arguments);
        ASSERT_TRUE(options.exit_status) << call;
        EXPECT_EQ(*options.exit_status, c.status) << call;
        EXPECT_EQ(options.is_error, c.is_error) << call;
        // Only the start of the text is compared, so a case can leave the rest of a long help text
        // unchecked.
        EXPECT_EQ(options.text.substr(0, c.text.size()), c.text) << call;
    }
}

TEST(StartOptions, NamesTheRomToOpen) {
    struct Case {
        std::vector<std::string> arguments;
        std::optional<std::string> rom;
    };
    const Case cases[] = {
        {{}, std::nullopt},
        {{"rom.gba"}, "rom.gba"},
        {{"-style", "fusion", "Rubin (D).gba"}, "Rubin (D).gba"},
        {{"-reverse", "rom.gba"}, "rom.gba"},  // a flag of Qt's takes no value
        {{"--", "--help"}, "--help"},          // after "--" every argument is a name
        {{"-"}, "-"},
    };
    for (const Case& c : cases) {
        const StartOptions options = read_start_options(c.arguments);
        // An empty exit status is what lets the window open.
        EXPECT_FALSE(options.exit_status) << testing::PrintToString(c.arguments);
        EXPECT_EQ(options.rom, c.rom) << testing::PrintToString(c.arguments);
    }
}

}  // namespace
}  // namespace kestrivo::windows
