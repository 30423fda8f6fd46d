// Professor Oak's words at the balls of FireRed and LeafGreen: found through the lab's scripts,
// made from the original with the new names, laid out to fit the box, moved into the free space
// where they grow, and back to the retail bytes with the retail starters.
#include "rom/games/oak_words.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "rom/edits/changes.h"
#include "rom/games/identity.h"
#include "rom/text/messages.h"
#include "species_art.h"
#include "test_support.h"

namespace kestrivo::rom {
namespace {

using testing::firered_1_0_oak;
using testing::message_bytes;
using testing::TempDir;

constexpr std::uint16_t treecko = 277, torchic = 280, mudkip = 283;
constexpr std::array<std::uint16_t, 3> retail{testing::bulbasaur, testing::squirtle,
                                              testing::charmander};

std::vector<std::uint8_t> file_bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

FontWidths test_widths() {
    const std::vector<std::uint8_t> all = testing::test_font_widths();
    FontWidths widths{};
    std::copy_n(all.begin(), widths.size(), widths.begin());
    return widths;
}

// A message without its end byte, as the text functions take it.
std::vector<std::uint8_t> words(std::string_view text) {
    std::vector<std::uint8_t> bytes = message_bytes(text);
    bytes.pop_back();
    return bytes;
}

Identity identified(const std::filesystem::path& file) {
    Result<Identity> identity = identify_rom(file);
    EXPECT_TRUE(identity.ok());
    return identity.ok() ? *identity : Identity{};
}

// The messages of the three balls as message_text gives them; "-" where one was not read.
std::array<std::string, 3> messages_in(const std::filesystem::path& file) {
    const Identity identity = identified(file);
    std::array<std::string, 3> texts{"-", "-", "-"};
    if (!identity.oak_messages) return texts;
    for (std::size_t n = 0; n < 3; ++n) {
        const std::optional<OakMessage>& message = (*identity.oak_messages)[n];
        if (!message) continue;
        texts[n] = message_text(std::span(message->bytes).first(message->bytes.size() - 1),
                                Charset::latin_set)
                       .value_or("?");
    }
    return texts;
}

// Saves new starters as the programs do, the rival and the messages following; gives what was
// left alone.
std::vector<MessageLeft> save(const std::filesystem::path& file,
                              const std::array<std::uint16_t, 3>& starters) {
    const Identity identity = identified(file);
    Result<File> rom = File::open(file, OpenMode::read_only);
    EXPECT_TRUE(rom.ok());
    if (!rom) return {};
    Result<ChangeList> list =
        make_following_changes(*rom, identity, {starters, {}, {}, {}}, Following{});
    (void)rom->close();
    EXPECT_TRUE(list.ok());
    if (!list) return {};
    EXPECT_TRUE(apply_changes(file, *list).ok());
    return list->messages_left;
}

TEST(Messages, ReadAsTheSourcesWriteThemAndMeasuredByTheFont) {
    const std::string english = testing::english_oak_messages()[0];
    EXPECT_EQ(message_text(words(english), Charset::latin_set), english);
    EXPECT_EQ(message_size(message_bytes("Hm!")), 4u);
    EXPECT_FALSE(message_size(std::vector<std::uint8_t>(max_message_size + 1, 0xBB)));
    // Codes whose width is not known: colours, other placeholders, a placeholder cut off.
    for (const std::vector<std::uint8_t>& odd :
         {std::vector<std::uint8_t>{0xBB, 0xFC, 0x01, 0x02}, std::vector<std::uint8_t>{0xFD, 0x02},
          std::vector<std::uint8_t>{0xBB, 0xFD}}) {
        EXPECT_FALSE(known_message(odd));
        EXPECT_FALSE(message_text(odd, Charset::latin_set));
    }
    // "So, {PLAYER}, you want to go with": the player's name at its widest.
    EXPECT_EQ(widest_line(words("So, {PLAYER}, you"), test_widths()),
              6u + 6 + 5 + 6 + 42 + 5 + 6 + 6 + 6 + 6);
    EXPECT_LE(widest_line(words(english), test_widths()), message_box_width);
}

TEST(Messages, OnlyWholeWordsAreReplacedAndNeverTwice) {
    struct Case {
        std::string_view message, from, to, expected;
        std::size_t found;
    };
    const Case cases[] = {
        {"the ICE one, NICE and ICEY", "ICE", "FIRE", "the FIRE one, NICE and ICEY", 1},
        {"ICE? ICE!", "ICE", "FIRE", "FIRE? FIRE!", 2},
        // A new name that holds the old one is not replaced again.
        {"ABRA is ABRA.", "ABRA", "KADABRA", "KADABRA is KADABRA.", 2},
        {"{PLAYER}ABRA", "ABRA", "MEW", "{PLAYER}MEW", 1},
        {"nothing here", "ABRA", "MEW", "nothing here", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const std::vector<std::uint8_t> from = words(c.from), to = words(c.to);
        const Replacement replacement{from, to};
        std::vector<std::size_t> found;
        EXPECT_EQ(
            replace_words(words(c.message), std::span(&replacement, 1), Charset::latin_set, found),
            words(c.expected));
        EXPECT_EQ(found, std::vector<std::size_t>{c.found});
    }
    // Japanese runs its words together: a name stands wherever its characters do.
    const std::vector<std::uint8_t> name{0x51, 0x52}, other{0x53};
    const Replacement japanese{name, other};
    std::vector<std::size_t> found;
    EXPECT_EQ(replace_words(std::vector<std::uint8_t>{0x60, 0x51, 0x52, 0x60},
                            std::span(&japanese, 1), Charset::japanese_set, found),
              (std::vector<std::uint8_t>{0x60, 0x53, 0x60}));
}

TEST(Messages, OnlyPagesThatOverflowAreLaidOutAnewTwoLinesAPage) {
    const std::string a(24, 'A'), b(24, 'B');  // 144 pixels each
    struct Case {
        std::string message;
        std::optional<std::string> fitted;
    };
    const Case cases[] = {
        // Fits: kept with its own breaks, even a short line.
        {a + " CHARM\\nB\\pnext page", a + " CHARM\\nB\\pnext page"},
        // 210 pixels: its words fill the lines again, the third line on a page of its own; the
        // page after it stays as it was.
        {a + " CHARMANDER\\n" + b + " FIRE\\pSo, {PLAYER}!",
         a + "\\nCHARMANDER\\p" + b + " FIRE\\pSo, {PLAYER}!"},
        {std::string(35, 'W'), std::nullopt},  // one word wider than the box
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const std::optional<std::vector<std::uint8_t>> fitted =
            fit_message(words(c.message), test_widths());
        if (c.fitted) {
            ASSERT_TRUE(fitted);
            EXPECT_EQ(message_text(*fitted, Charset::latin_set), *c.fitted);
        } else {
            EXPECT_FALSE(fitted);
        }
    }
}

TEST(OakWords, FoundThroughTheLabsScriptsWithTheKnownBuildsFont) {
    TempDir dir;
    const auto file = dir.path() / "firered.gba";
    testing::make_oak_firered(file);
    const Identity identity = identified(file);
    ASSERT_TRUE(identity.places.oak_words);
    for (std::size_t n = 0; n < 3; ++n) {
        EXPECT_EQ((*identity.places.oak_words)[n], firered_1_0_oak.questions[n] + 2);
    }
    EXPECT_EQ(identity.places.font_widths, firered_1_0_oak.widths);
    EXPECT_EQ(messages_in(file), testing::english_oak_messages());
    for (std::size_t n = 0; n < 3; ++n) {
        EXPECT_EQ((*identity.oak_messages)[n]->bytes.size(), oak_message_sizes[n]);
    }

    // Another language's build: its font is found through the function, wherever it lies.
    const auto german = dir.path() / "german.gba";
    testing::make_oak_firered(german);
    testing::poke(german, 0xAC, {'B', 'P', 'R', 'D'});
    testing::poke(german, firered_1_0_oak.font_function,
                  testing::font_width_function_bytes(0x500000));
    testing::poke(german, 0x500000, testing::test_font_widths());
    EXPECT_EQ(identified(german).places.font_widths, 0x500000u);
}

TEST(OakWords, NotFoundWhereTheBranchIsNotTheOneCopyOrItsScriptsDoNotAsk) {
    TempDir dir;
    const auto file = dir.path() / "firered.gba";
    struct Case {
        std::string_view what;
        std::uint64_t at;
        std::vector<std::uint8_t> bytes;
    };
    const Case cases[] = {
        {"a second copy of the branch", 0x16A400, {}},
        {"a question that is not one", firered_1_0_oak.questions[1], {0x0F, 0x01}},
        {"a branch to past the file", firered_1_0_oak.branch + 7, {0x00, 0x00, 0x00, 0x09}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::make_oak_firered(file);
        std::vector<std::uint8_t> bytes = c.bytes;
        if (bytes.empty()) {
            const std::vector<std::uint8_t> all = file_bytes(file);
            const auto from = all.begin() + static_cast<std::ptrdiff_t>(firered_1_0_oak.branch);
            bytes.assign(from, from + static_cast<std::ptrdiff_t>(oak_branch_size));
        }
        testing::poke(file, c.at, bytes);
        const Identity identity = identified(file);
        EXPECT_FALSE(identity.places.oak_words);
        EXPECT_FALSE(identity.oak_messages);
        // The starters are still written; the user is told that the words stay.
        EXPECT_EQ(save(file, {mudkip, testing::squirtle, testing::charmander}),
                  (std::vector<MessageLeft>{{0, MessageProblem::not_found}}));
    }
}

TEST(OakWords, TheNewNamesAreWrittenWhereTheyFitAndMovedWhereTheyGrow) {
    TempDir dir;
    const auto file = dir.path() / "firered.gba";
    testing::make_oak_firered(file);
    const std::vector<std::uint8_t> before = file_bytes(file);

    // Mudkip, Treecko, Torchic: each shorter or as long, each written over its original.
    EXPECT_TRUE(save(file, {mudkip, treecko, torchic}).empty());
    EXPECT_EQ(messages_in(file),
              (std::array<std::string, 3>{
                  "I see! MUDKIP is your choice.\\nIt's very easy to raise.\\pSo, {PLAYER}, you "
                  "want to go with\\nthe WATER POK\xC3\xA9MON MUDKIP?",
                  "Hm! TREECKO is your choice.\\nIt's one worth raising.\\pSo, {PLAYER}, you've "
                  "decided on the\\nGRASS POK\xC3\xA9MON TREECKO?",
                  "Ah! TORCHIC is your choice.\\nYou should raise it patiently.\\pSo, {PLAYER}, "
                  "you're claiming the\\nFIRE POK\xC3\xA9MON TORCHIC?"}));
    const std::vector<std::uint8_t> in_place = file_bytes(file);
    const auto free = static_cast<std::ptrdiff_t>(testing::firered_free_space);
    EXPECT_TRUE(std::equal(in_place.begin() + free, in_place.end(), before.begin() + free));

    // Charmander at the first ball is longer than Bulbasaur: moved behind the free space's first
    // byte, with its trailer; the original stays where it was.
    EXPECT_TRUE(save(file, {testing::charmander, treecko, torchic}).empty());
    const Identity moved = identified(file);
    const OakMessage& first = *(*moved.oak_messages)[0];
    EXPECT_EQ(first.at, testing::firered_free_space + 1);
    ASSERT_TRUE(first.moved);
    EXPECT_EQ(first.moved->home, firered_1_0_oak.messages[0]);
    EXPECT_EQ(first.moved->species, mudkip);
    EXPECT_EQ(messages_in(file)[0],
              "I see! CHARMANDER is your choice.\\nIt's very easy to raise.\\pSo, {PLAYER}, you "
              "want to go with\\nthe FIRE POK\xC3\xA9MON CHARMANDER?");

    // Any way back to the retail starters gives the retail file, the free space's 0xFF too.
    EXPECT_TRUE(save(file, {testing::squirtle, testing::bulbasaur, mudkip}).empty());
    EXPECT_TRUE(save(file, retail).empty());
    EXPECT_EQ(file_bytes(file), before);
}

TEST(OakWords, AGrownLineIsLaidOutAnewAndMovedSoItsOriginalStays) {
    TempDir dir;
    const auto file = dir.path() / "firered.gba";
    testing::make_oak_firered(file);
    const std::string a(24, 'A'), b(24, 'B');
    testing::place_oak_words(
        file, firered_1_0_oak,
        {a + " BULBASAUR\\n" + b + " GRASS", testing::english_oak_messages()[1],
         testing::english_oak_messages()[2]});
    const std::vector<std::uint8_t> before = file_bytes(file);

    EXPECT_TRUE(save(file, {testing::charmander, testing::squirtle, testing::charmander}).empty());
    EXPECT_EQ(messages_in(file)[0], a + "\\nCHARMANDER\\p" + b + " FIRE");
    EXPECT_EQ((*identified(file).oak_messages)[0]->at, testing::firered_free_space + 1);
    // Bulbasaur again fits where it was, as it was.
    EXPECT_TRUE(save(file, retail).empty());
    EXPECT_EQ(file_bytes(file), before);
}

TEST(OakWords, AMessageThatCannotFollowStaysAndTheRestIsWritten) {
    TempDir dir;
    const auto file = dir.path() / "firered.gba";
    const std::array<std::string, 3> retail_words = testing::english_oak_messages();
    struct Case {
        std::string_view what;
        std::array<std::string, 3> messages;
        MessageProblem problem;
    };
    const Case cases[] = {
        {"no old name",
         {"Take good care of it!", retail_words[1], retail_words[2]},
         MessageProblem::old_names_missing},
        {"the old name but not its type",
         {"BULBASAUR is your choice.", retail_words[1], retail_words[2]},
         MessageProblem::old_names_missing},
        {"a word wider than the box",
         {"BULBASAUR GRASS " + std::string(35, 'W'), retail_words[1], retail_words[2]},
         MessageProblem::word_too_wide},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::make_oak_firered(file);
        testing::place_oak_words(file, firered_1_0_oak, c.messages);
        EXPECT_EQ(save(file, {testing::charmander, mudkip, testing::charmander}),
                  (std::vector<MessageLeft>{{0, c.problem}}));
        const std::array<std::string, 3> now = messages_in(file);
        EXPECT_EQ(now[0], c.messages[0]);
        EXPECT_EQ(now[1].substr(0, 10), "Hm! MUDKIP");
    }

    // A code the font cannot measure.
    testing::make_oak_firered(file);
    testing::poke(file, firered_1_0_oak.messages[0] + 3, {0xFC, 0x01});
    EXPECT_EQ(save(file, {mudkip, testing::squirtle, testing::charmander}),
              (std::vector<MessageLeft>{{0, MessageProblem::unknown_codes}}));
}

TEST(OakWords, TooLittleFreeSpaceLeavesOnlyTheMessagesThatMustMove) {
    TempDir dir;
    const auto file = dir.path() / "firered.gba";
    testing::make_oak_firered(file);
    // A hack's data near the end: 0xFF after it is all that is free, room for one message.
    const std::uint64_t size = 16 * 1024 * 1024;
    testing::poke(file, size - 160, {0x12});
    const std::vector<std::uint8_t> before = file_bytes(file);

    // Both grow; the first fits in the room, the second does not and stays; the third is written
    // where it lies.
    EXPECT_EQ(save(file, {testing::charmander, testing::bulbasaur, mudkip}),
              (std::vector<MessageLeft>{{1, MessageProblem::no_room}}));
    const Identity identity = identified(file);
    EXPECT_EQ((*identity.oak_messages)[0]->at, size - 158);
    EXPECT_EQ(messages_in(file)[1], testing::english_oak_messages()[1]);
    EXPECT_EQ(messages_in(file)[2].substr(0, 10), "Ah! MUDKIP");
    // The second ball's message still names Squirtle, not the Bulbasaur it now gives: it is
    // left alone again, as it is already right.
    EXPECT_EQ(save(file, retail),
              (std::vector<MessageLeft>{{1, MessageProblem::old_names_missing}}));
    EXPECT_EQ(file_bytes(file), before);
}

TEST(OakWords, AHacksNamesAndWordsAreFollowedInItsOwnSpelling) {
    TempDir dir;
    const auto file = dir.path() / "german.gba";
    testing::make_oak_firered(file);
    testing::poke(file, 0xAC, {'B', 'P', 'R', 'D'});
    // Names and type names of the hack's own, and messages in other words at other places.
    std::vector<std::uint8_t> bisasam = testing::game_text("BISASAM");
    bisasam.resize(11, 0);
    testing::poke(file, testing::firered_1_0_species.names + 11u * testing::bulbasaur, bisasam);
    std::vector<std::uint8_t> pflanze = testing::game_text("PFLANZ");
    testing::poke(file, testing::firered_1_0_species.data->type_names + 7u * 12, pflanze);
    testing::OakCode moved = firered_1_0_oak;
    moved.messages = {0x600000, 0x600100, 0x600200};
    testing::place_oak_words(file, moved,
                             // Its one line is wider than the box already: laid out anew with the
                             // new names, and back as it was with the old ones.
                             {"Du willst also das PFLANZ-POK\xC3\xA9MON BISASAM, {PLAYER}?",
                              "Hm! SQUIRTLE is your choice.", "Ah! CHARMANDER ... FIRE"});
    const std::vector<std::uint8_t> before = file_bytes(file);

    EXPECT_TRUE(save(file, {torchic, testing::squirtle, testing::charmander}).empty());
    EXPECT_EQ(messages_in(file)[0], "Du willst also das FIRE-POK\xC3\xA9MON\\nTORCHIC, {PLAYER}?");
    EXPECT_TRUE(save(file, retail).empty());
    EXPECT_EQ(file_bytes(file), before);
}

TEST(OakWords, KeptWhenAskedAndCheckedBeforeASave) {
    TempDir dir;
    const auto file = dir.path() / "firered.gba";
    testing::make_oak_firered(file);
    const Identity identity = identified(file);
    Result<File> rom = File::open(file, OpenMode::read_only);
    ASSERT_TRUE(rom.ok());
    Result<ChangeList> kept = make_following_changes(
        *rom, identity, {{testing::charmander, treecko, torchic}, {}, {}, {}}, {true, false});
    Result<ChangeList> list = make_following_changes(
        *rom, identity, {{testing::charmander, treecko, torchic}, {}, {}, {}}, Following{});
    (void)rom->close();
    ASSERT_TRUE(kept.ok());
    ASSERT_TRUE(list.ok());
    EXPECT_TRUE(std::none_of(kept->changes.begin(), kept->changes.end(),
                             [](const Change& c) { return c.kind == PlaceKind::message; }));

    // Another program wrote into the free space after the ROM was read: nothing is written.
    testing::poke(file, testing::firered_free_space + 40, {0x00});
    const std::vector<std::uint8_t> before = file_bytes(file);
    EXPECT_EQ(apply_changes(file, *list).failure(), Failure::rom_changed);
    EXPECT_EQ(file_bytes(file), before);
}

}  // namespace
}  // namespace kestrivo::rom
