// "Professor Eichs Worte anpassen": in FireRed and LeafGreen a save also makes Professor Oak's
// message at each ball name its new starter, and tells the user of a ball whose words stay.
#include <QMenu>
#include <algorithm>
#include <functional>

#include "form1_fixture.h"
#include "gui/starter_texts.h"
#include "rom/edits/changes.h"
#include "rom/games/identity.h"
#include "rom/text/messages.h"
#include "species_art.h"

namespace kestrivo::windows {
namespace {

using Bytes = std::vector<std::uint8_t>;

// This is a species number; choose() turns it into a list row through opponent_position, like the
// testing:: species.
constexpr std::uint16_t mudkip = 283;

// A failed identification is recorded as a test failure and a default Identity is returned, so the
// callers still run to the end.
rom::Identity identified(const std::filesystem::path& file) {
    rom::Result<rom::Identity> identity = rom::identify_rom(file);
    EXPECT_TRUE(identity.ok());
    return identity.ok() ? *identity : rom::Identity{};
}

// The message at the ball as message_text gives it; "-" where it was not read.
std::string message_at(const std::filesystem::path& file, std::size_t ball) {
    const rom::Identity identity = identified(file);
    // ball counts from 0 here, while the balls in the window and in the told messages count from
    // 1.
    if (!identity.oak_messages || !(*identity.oak_messages)[ball]) return "-";
    const std::vector<std::uint8_t>& bytes = (*identity.oak_messages)[ball]->bytes;
    // The last of the stored bytes is left out of the decoding, and text that does not decode
    // reads as "?".
    return rom::message_text(std::span(bytes).first(bytes.size() - 1), rom::Charset::latin_set)
        .value_or("?");
}

// The file as the library's own save leaves it, for the same starters and what follows them.
Bytes saved_by_the_library(const std::filesystem::path& original, const std::filesystem::path& copy,
                           const std::array<std::uint16_t, 3>& starters, rom::Following following) {
    // MinGW's copy_file refuses to overwrite even when told to: the copy goes first.
    std::filesystem::remove(copy);
    // The copy is identified, then read through a read-only handle to build the change list, and
    // the handle is closed before apply_changes writes to the same path. Only the starters are
    // given; the other three parts are left empty.
    std::filesystem::copy_file(original, copy);
    const rom::Identity identity = identified(copy);
    rom::Result<rom::File> handle = rom::File::open(copy, rom::OpenMode::read_only);
    EXPECT_TRUE(handle.ok());
    // An empty result cannot equal a saved ROM, so any failure here also fails the caller's byte
    // comparison.
    if (!handle) return {};
    const rom::Result<rom::ChangeList> list =
        rom::make_following_changes(*handle, identity, {starters, {}, {}, {}}, following);
    (void)handle->close();
    EXPECT_TRUE(list.ok());
    if (!list) return {};
    EXPECT_TRUE(rom::apply_changes(copy, *list).ok());
    return testing::read_bytes(copy);
}

class OakWordsTest : public Form1Test {
  protected:
    // Selects the species in a ball's list, as a click would.
    void choose(int ball, std::uint16_t species) {
        // An ASSERT in a void helper only leaves the helper, so a species without a row stops the
        // selection but not the test.
        const std::optional<int> position = opponent_position(species);
        ASSERT_TRUE(position);
        list(ball)->set_position(*position);
    }
    void save() { action("save_rom")->trigger(); }
};

// The option sits right after the rival option in the file menu, starts checked, and is disabled
// until a ROM with the professor's balls is open.
TEST_F(OakWordsTest, TheMenuItemStandsBesideTheRivalsCheckedAndOnlyForKanto) {
    QAction* oak = action("oak");
    ASSERT_NE(oak, nullptr);
    const QList<QAction*> items = action("file")->menu()->actions();
    const auto rival = std::find(items.begin(), items.end(), action("rival"));
    ASSERT_NE(rival, items.end());
    ASSERT_NE(rival + 1, items.end());
    EXPECT_EQ(*(rival + 1), oak);
    EXPECT_EQ(oak->text(), "Professor Eichs Worte anpassen");
    EXPECT_TRUE(oak->isCheckable());
    EXPECT_TRUE(oak->isChecked());
    EXPECT_FALSE(oak->isEnabled()) << "no ROM yet";

    const auto firered = dir / "firered.gba";
    testing::make_oak_firered(firered);
    open(firered);
    EXPECT_TRUE(oak->isEnabled());

    // Ruby's balls have no words of Professor Oak: the item is greyed, and the choice stays for
    // the next FireRed.
    oak->setChecked(false);
    // Opening a ROM without those balls disables the option but keeps its unchecked state, which
    // the next FireRed shows again.
    open(rom("ruby.gba", "POKEMON RUBY", "AXVE", ruby_e_table, {1, 0, 2, 0, 3, 0}));
    EXPECT_FALSE(oak->isEnabled());
    EXPECT_FALSE(oak->isChecked());
    open(firered);
    EXPECT_TRUE(oak->isEnabled());
    EXPECT_FALSE(oak->isChecked());
    oak->setChecked(true);
}

// Each case makes a fresh file and lets the library save a copy with the same three starters the
// window will hold once ball 1 is set to Charmander; the window's save must then match it byte for
// byte.
TEST_F(OakWordsTest, CheckedTheMessageNamesTheNewStarterUncheckedItStays) {
    const auto file = dir / "firered.gba";
    const auto copy = dir / "library.gba";
    const std::string bulbasaurs = testing::english_oak_messages()[0];
    struct Case {
        const char* what;
        bool oak;
        std::string message;  // at ball 1 after the save
        bool moved;           // into the free space, as it grew
    };
    const Case cases[] = {
        {"checked", true,
         "I see! CHARMANDER is your choice.\\nIt's very easy to raise.\\pSo, {PLAYER}, you want "
         "to go with\\nthe FIRE POK\xC3\xA9MON CHARMANDER?",
         true},
        {"unchecked", false, bulbasaurs, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        warnings->texts.clear();
        warnings->informed.clear();
        testing::make_oak_firered(file);
        const rom::Identity before = identified(file);
        const Bytes expected = saved_by_the_library(
            file, copy, {testing::charmander, testing::squirtle, testing::charmander},
            {.rival = true, .messages = c.oak});
        open(file);
        action("oak")->setChecked(c.oak);
        choose(1, testing::charmander);
        save();
        EXPECT_TRUE(warnings->texts.isEmpty()) << warnings->texts.join('|').toStdString();
        EXPECT_TRUE(warnings->informed.isEmpty()) << warnings->informed.join('|').toStdString();

        // Comparing with == inside EXPECT_TRUE keeps a mismatch from printing both whole files.
        EXPECT_TRUE(testing::read_bytes(file) == expected);
        EXPECT_EQ(message_at(file, 0), c.message);
        const rom::Identity after = identified(file);
        ASSERT_TRUE(after.oak_messages);
        const rom::OakMessage& first = *(*after.oak_messages)[0];
        // moved is set only when the message grew and was placed in the free space.
        EXPECT_EQ(first.moved.has_value(), c.moved);
        if (!c.oak) {
            // When unchecked, the identified messages are exactly as they were before the save.
            EXPECT_TRUE(after.oak_messages == before.oak_messages);
        }
        // The starter itself is saved either way.
        open(file);
        EXPECT_EQ(positions()[0], testing::charmander);
    }
    action("oak")->setChecked(true);

    // The next save starts from the ROM as written: back to Bulbasaur, the moved message goes
    // back home and the free space is 0xFF again.
    testing::make_oak_firered(file);
    const Bytes retail = testing::read_bytes(file);
    open(file);
    choose(1, testing::charmander);
    save();
    choose(1, testing::bulbasaur);
    save();
    EXPECT_TRUE(warnings->texts.isEmpty()) << warnings->texts.join('|').toStdString();
    EXPECT_TRUE(testing::read_bytes(file) == retail);
}

// Balls 1 and 3 get new starters in each case. A ball whose words cannot follow is told by number
// and German reason, after the line saying the ROM was saved and never as a warning, and the
// starters are saved anyway.
TEST_F(OakWordsTest, AMessageThatCannotFollowIsToldWithItsBallAndReasonAndTheRestIsSaved) {
    const auto file = dir / "firered.gba";
    const std::array<std::string, 3> retail = testing::english_oak_messages();
    auto told = [](std::initializer_list<std::pair<int, rom::MessageProblem>> balls) {
        QStringList lines{QStringLiteral("Die ROM wurde gespeichert.")};
        for (const auto& [ball, problem] : balls) {
            const std::string_view reason = rom::german_reason(problem);
            lines << QStringLiteral("Professor Eichs Worte zu Ball %1 bleiben, wie sie sind: %2")
                         .arg(QString::number(ball),
                              QString::fromUtf8(reason.data(),
                                                static_cast<qsizetype>(reason.size())));
        }
        // The expected text is one line per entry, joined by newlines, in the order the balls are
        // given.
        return lines.join('\n');
    };
    struct Case {
        const char* what;
        std::function<void()> make;
        bool oak;
        QStringList informed;
    };
    const Case cases[] = {
        {"the left ball's words without its species",
         [&] {
             testing::make_oak_firered(file);
             // Ball 1's words no longer name its species, so they cannot be rewritten:
             // old_names_missing is told for ball 1 only.
             testing::place_oak_words(file, testing::firered_1_0_oak,
                                      {"Take good care of it!", retail[1], retail[2]});
         },
         true,
         {told({{1, rom::MessageProblem::old_names_missing}})}},
        {"the left and the right ball's, each named",
         [&] {
             testing::make_oak_firered(file);
             testing::place_oak_words(file, testing::firered_1_0_oak,
                                      {"Take good care of it!", retail[1], "Ah! Another one."});
         },
         true,
         {told({{1, rom::MessageProblem::old_names_missing},
                {3, rom::MessageProblem::old_names_missing}})}},
        {"no free space left for the grown message",
         [&] {
             testing::make_oak_firered(file);
             // One byte written 40 bytes before the 16 MiB mark takes up the free space, so ball
             // 1's grown message has no room.
             testing::poke(file, 16 * 1024 * 1024 - 40, {0x12});
         },
         true,
         {told({{1, rom::MessageProblem::no_room}})}},
        {"a FireRed whose words were not found",
         [&] { testing::make_kanto_rom(file, testing::firered_1_0); },
         true,
         {told({{1, rom::MessageProblem::not_found}, {3, rom::MessageProblem::not_found}})}},
        {"the same, unchecked: nothing to tell",
         [&] { testing::make_kanto_rom(file, testing::firered_1_0); },
         false,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        warnings->texts.clear();
        warnings->informed.clear();
        c.make();
        // Ball 1's message is read before the save, because in every case it must come out
        // unchanged.
        const std::string left_words = message_at(file, 0);
        open(file);
        action("oak")->setChecked(c.oak);
        choose(1, testing::charmander);
        // Only balls 1 and 3 change species, and only they can appear in the told text; the
        // not_found case names both.
        choose(3, mudkip);
        save();
        EXPECT_TRUE(warnings->texts.isEmpty()) << warnings->texts.join('|').toStdString();
        EXPECT_EQ(warnings->informed.join('|').toStdString(), c.informed.join('|').toStdString());
        EXPECT_EQ(message_at(file, 0), left_words);
        open(file);
        EXPECT_EQ(positions()[0], testing::charmander);
        // Reopening shows both chosen starters, so the save went through even where the words
        // stayed.
        EXPECT_EQ(positions()[2], *opponent_position(mudkip));
    }
    action("oak")->setChecked(true);
}

}  // namespace
}  // namespace kestrivo::windows
