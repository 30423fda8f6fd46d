#include <QComboBox>
#include <QMenu>
#include <QTest>
#include <QtGlobal>

#ifndef Q_OS_WIN
#include <sys/stat.h>  // mkfifo
#endif

#include <functional>

#include "form1_fixture.h"
#include "rom/edits/changes.h"
#include "rom/files/file.h"

namespace kestrivo::windows {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The platform's file calls, but a read at the given offset fails (after the first few there), or
// every open for writing does.
class FailingAtOffset final : public rom::FileSystem {
  public:
    std::optional<std::uint64_t> fail_read_at;
    std::size_t reads_that_pass = 0;
    bool fail_open_for_writing = false;

    std::optional<Handle> open(const std::filesystem::path& path, rom::OpenMode mode) override {
        if (fail_open_for_writing && mode != rom::OpenMode::read_only) return std::nullopt;
        return native_.open(path, mode);
    }
    std::optional<std::size_t> read(Handle file, std::uint64_t offset,
                                    std::span<std::uint8_t> out) override {
        if (offset == fail_read_at) {
            if (reads_that_pass == 0) return std::nullopt;
            --reads_that_pass;
        }
        return native_.read(file, offset, out);
    }
    bool write(Handle file, std::uint64_t offset, std::span<const std::uint8_t> bytes) override {
        return native_.write(file, offset, bytes);
    }
    std::optional<std::uint64_t> size(Handle file) override { return native_.size(file); }
    bool flush(Handle file) override { return native_.flush(file); }
    bool close(Handle file) override { return native_.close(file); }

  private:
    rom::FileSystem& native_ = rom::native_file_system();
};

// Everything but the six table bytes at offset is the same in both.
void expect_only_table_changed(const Bytes& before, const Bytes& after, std::uint64_t offset) {
    ASSERT_EQ(before.size(), after.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (i >= offset && i < offset + 6) continue;
        ASSERT_EQ(before[i], after[i]) << "byte " << i;
    }
}

TEST_F(Form1Test, TypicalEditOpensPicksAndSavesSixBytes) {
    const auto file = rom("ruby.gba", "POKEMON RUBY", "AXVE", ruby_e_table, {21, 1, 24, 1, 27, 1});
    const Bytes before = testing::read_bytes(file);
    open(file);

    EXPECT_EQ(text("Label2"), "POKEMON RUBY");
    EXPECT_EQ(text("Label7"), "Englisch");
    EXPECT_EQ(text("Text7"), "4159172");
    EXPECT_TRUE(action("save_rom")->isEnabled());
    EXPECT_EQ(list(1)->count(), species_count);
    EXPECT_EQ(positions(), (std::vector<int>{276, 279, 282}));  // species values 277, 280, 283
    EXPECT_EQ(list(1)->currentItem()->text(), "S276");
    EXPECT_EQ(fields(), QStringList({"21", "1", "24", "1", "27", "1"}));

    // The user clicks the fifth name of the second list.
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    list(2)->scrollToItem(list(2)->item(4));
    const QRect row = list(2)->visualItemRect(list(2)->item(4));
    QTest::mouseClick(list(2)->viewport(), Qt::LeftButton, {}, row.center());
    EXPECT_EQ(list(2)->position(), 4);
    EXPECT_EQ(fields(), QStringList({"21", "1", "4", "0", "27", "1"}));

    action("save_rom")->trigger();
    EXPECT_TRUE(warnings->texts.isEmpty()) << warnings->texts.join("|").toStdString();
    const Bytes after = testing::read_bytes(file);
    EXPECT_EQ(Bytes(after.begin() + ruby_e_table, after.begin() + ruby_e_table + 6),
              (Bytes{21, 1, 4, 0, 27, 1}));
    expect_only_table_changed(before, after, ruby_e_table);
}

TEST_F(Form1Test, SavingRightAfterOpenWritesBackWhatTheSlotsHold) {
    // 256 has no list position: the slot settles on 255 and a save stores FF 00 there.
    const auto file = rom("ruby.gba", "POKEMON RUBY", "AXVE", ruby_e_table, {0, 1, 4, 1, 9, 0});
    open(file);
    EXPECT_EQ(positions(), (std::vector<int>{255, 259, 9}));
    EXPECT_EQ(fields(), QStringList({"255", "0", "4", "1", "9", "0"}));
    action("save_rom")->trigger();
    const Bytes after = testing::read_bytes(file);
    EXPECT_EQ(Bytes(after.begin() + ruby_e_table, after.begin() + ruby_e_table + 6),
              (Bytes{255, 0, 4, 1, 9, 0}));
}

TEST_F(Form1Test, SecondOpenShowsTheSecondRomAndTheNamesOnce) {
    open(rom("ruby.gba", "POKEMON RUBY", "AXVE", ruby_e_table, {1, 0, 2, 0, 3, 0}));
    open(rom("sapp.gba", "POKEMON SAPP", "AXPJ", sapp_j_table, {10, 0, 20, 1, 30, 0}));
    EXPECT_EQ(text("Label2"), "POKEMON SAPP");
    EXPECT_EQ(text("Label7"), "Japanisch");
    EXPECT_EQ(text("Text7"), "4007340");
    for (int slot = 1; slot <= 3; ++slot) EXPECT_EQ(list(slot)->count(), species_count);
    EXPECT_EQ(positions(), (std::vector<int>{10, 275, 30}));
    EXPECT_EQ(fields(), QStringList({"10", "0", "20", "1", "30", "0"}));
}

TEST_F(Form1Test, WithoutSpeciesFileTheListsStayEmpty) {
    for (const char* content : {"", "\r\n"}) {
        if (*content) {
            testing::write_text(species_file, content);
        } else {
            std::filesystem::remove(species_file);
        }
        open(rom("ruby.gba", "POKEMON RUBY", "AXVE", ruby_e_table, {1, 0, 2, 0, 3, 0}));
        EXPECT_EQ(text("Label2"), "POKEMON RUBY");
        EXPECT_EQ(text("Label7"), "Englisch");
        EXPECT_TRUE(action("save_rom")->isEnabled());
        for (int slot = 1; slot <= 3; ++slot) {
            EXPECT_TRUE(list(slot)->isEnabled());
            EXPECT_EQ(list(slot)->count(), 0);
        }
        EXPECT_EQ(fields(), QStringList({"", "", "", "", "", ""}));
    }
}

TEST_F(Form1Test, UnknownRomAfterAKnownOneClearsText7AndIsNeverWritten) {
    open(rom("ruby.gba", "POKEMON RUBY", "AXVE", ruby_e_table, {1, 0, 2, 0, 3, 0}));
    const auto other = rom("other.gba", "POKEMON PINB", "BPPE", ruby_e_table, {5, 0, 6, 0, 7, 0});
    const Bytes before = testing::read_bytes(other);
    open(other);

    EXPECT_EQ(text("Label2"), "POKEMON PINB");
    EXPECT_EQ(text("Label7"), "BPPE");
    // No table: the offset of the ROM before is not this one's.
    EXPECT_EQ(text("Text7"), "");
    EXPECT_EQ(list(1)->count(), species_count);
    EXPECT_EQ(positions(), (std::vector<int>{-1, -1, -1}));
    EXPECT_EQ(fields(), QStringList({"", "", "", "", "", ""}));
    EXPECT_TRUE(action("save_rom")->isEnabled());

    list(1)->set_position(12);
    action("save_rom")->trigger();
    ASSERT_EQ(warnings->texts.size(), 1);
    EXPECT_TRUE(warnings->texts[0].contains("Es wurde nichts gespeichert."))
        << warnings->texts[0].toStdString();
    EXPECT_EQ(testing::read_bytes(other), before);
}

TEST_F(Form1Test, LevelIsShownAndSavedWithTheStarters) {
    const auto file = rom("ruby.gba", "POKEMON RUBY", "AXVE", ruby_e_table, {1, 0, 2, 0, 3, 0});
    testing::place_starter_code(file, 0x109E50, ruby_e_table);
    testing::place_level_call(file, 0x8219A, 0x109E50, 5);
    constexpr std::uint64_t level_byte = 0x821A8;
    open(file);
    EXPECT_EQ(text("Text8"), "5");
    EXPECT_TRUE(field("Text8")->isEnabled());

    const Bytes before = testing::read_bytes(file);
    for (const char* bad : {"", "0", "101", "abc", " 42", "4.2"}) {
        SCOPED_TRACE(bad);
        warnings->texts.clear();
        field("Text8")->setText(QString::fromLatin1(bad));
        action("save_rom")->trigger();
        ASSERT_EQ(warnings->texts.size(), 1);
        EXPECT_EQ(warnings->texts[0],
                  "Das Level muss zwischen 1 und 100 liegen.\nEs wurde nichts gespeichert.");
        EXPECT_EQ(testing::read_bytes(file), before);
    }

    warnings->texts.clear();
    field("Text8")->clear();
    QTest::keyClicks(field("Text8"), "42");
    list(1)->set_position(9);
    action("save_rom")->trigger();
    EXPECT_TRUE(warnings->texts.isEmpty());
    Bytes expected = before;
    expected[ruby_e_table] = 9;
    expected[level_byte] = 0x2A;
    EXPECT_EQ(testing::read_bytes(file), expected);

    // A ROM whose level was not found shows none and keeps its bytes but the table's.
    const auto other = rom("other.gba", "POKEMON RUBY", "AXVE", ruby_e_table, {1, 0, 2, 0, 3, 0});
    open(other);
    EXPECT_EQ(text("Text8"), "");
    EXPECT_FALSE(field("Text8")->isEnabled());
    action("save_rom")->trigger();
    EXPECT_TRUE(warnings->texts.isEmpty());
}

TEST_F(Form1Test, AStoredLevelTheGameDoesNotKnowIsSavedUntouched) {
    // A hack may hold 0 or 200: the user who does not touch the level can still save.
    for (std::uint8_t stored : {std::uint8_t{0}, std::uint8_t{200}}) {
        SCOPED_TRACE(int{stored});
        const auto file = rom("hack.gba", "POKEMON RUBY", "AXVE", ruby_e_table, {1, 0, 2, 0, 3, 0});
        testing::place_starter_code(file, 0x109E50, ruby_e_table);
        testing::place_level_call(file, 0x8219A, 0x109E50, stored);
        open(file);
        EXPECT_EQ(text("Text8"), QString::number(stored));
        const Bytes before = testing::read_bytes(file);

        warnings->texts.clear();
        list(2)->set_position(9);
        action("save_rom")->trigger();
        EXPECT_TRUE(warnings->texts.isEmpty()) << warnings->texts.join('|').toStdString();
        Bytes expected = before;
        expected[ruby_e_table + 2] = 9;
        EXPECT_EQ(testing::read_bytes(file), expected);

        // A level the user changed must be one the game knows.
        field("Text8")->setText(QStringLiteral("101"));
        action("save_rom")->trigger();
        ASSERT_EQ(warnings->texts.size(), 1);
        EXPECT_EQ(testing::read_bytes(file), expected);
    }
}

TEST_F(Form1Test, TheFirstBattleIsShownChangedAndSavedOnlyWhereChanged) {
    constexpr std::uint64_t battle = 0x0B8EC;
    const auto file = rom("ruby.gba", "POKEMON RUBY", "AXVE", ruby_e_table, {1, 0, 2, 0, 3, 0});
    testing::place_retail_code(file, testing::ruby_1_0);  // Poochyena, 286, at level 2
    open(file);
    auto* combo = form->findChild<QComboBox*>(QStringLiteral("Combo1"));
    ASSERT_TRUE(combo->isEnabled());
    EXPECT_EQ(combo->toolTip(), "");
    EXPECT_EQ(combo->count(), species_count);
    EXPECT_EQ(combo->currentText(), "S285");
    EXPECT_EQ(text("Text9"), "2");
    EXPECT_TRUE(field("Text9")->isEnabled());

    // Untouched, the retail form stays as it is.
    const Bytes before = testing::read_bytes(file);
    list(1)->set_position(7);
    action("save_rom")->trigger();
    Bytes expected = before;
    expected[ruby_e_table] = 7;
    EXPECT_EQ(testing::read_bytes(file), expected);

    for (const char* bad : {"0", "101", ""}) {
        warnings->texts.clear();
        field("Text9")->setText(QString::fromLatin1(bad));
        action("save_rom")->trigger();
        ASSERT_EQ(warnings->texts.size(), 1) << bad;
        EXPECT_EQ(warnings->texts[0],
                  "Das Level muss zwischen 1 und 100 liegen.\nEs wurde nichts gespeichert.");
        EXPECT_EQ(testing::read_bytes(file), expected);
    }

    warnings->texts.clear();
    combo->setCurrentIndex(509);  // value 510, the highest the code can give
    field("Text9")->setText(QStringLiteral("7"));
    action("save_rom")->trigger();
    EXPECT_TRUE(warnings->texts.isEmpty());
    const std::uint8_t written[] = {0xFF, 0x21, 0x49, 0x00};  // 255 * 2
    std::copy(std::begin(written), std::end(written), expected.begin() + battle);
    expected[battle + 14] = 7;
    EXPECT_EQ(testing::read_bytes(file), expected);

    // Opened again, it is found in its new form.
    open(file);
    EXPECT_EQ(combo->currentText(), "S509");
    EXPECT_EQ(text("Text9"), "7");

    // Species 256 has no place in the list: nothing is selected, and nothing written for it.
    testing::poke(file, battle, {0xFF, 0x21, 0x01, 0x31});
    open(file);
    EXPECT_EQ(combo->currentIndex(), -1);
    const Bytes with_256 = testing::read_bytes(file);
    action("save_rom")->trigger();
    EXPECT_EQ(testing::read_bytes(file), with_256);

    // A ROM without the first battle: the fields stay empty and closed, and say why.
    open(rom("other.gba", "POKEMON RUBY", "AXVE", ruby_e_table, {1, 0, 2, 0, 3, 0}));
    EXPECT_FALSE(combo->isEnabled());
    EXPECT_EQ(combo->count(), 0);
    EXPECT_EQ(text("Text9"), "");
    EXPECT_FALSE(field("Text9")->isEnabled());
    EXPECT_EQ(combo->toolTip(), "In dieser ROM wurde der erste Kampf nicht gefunden.");
    EXPECT_EQ(field("Text9")->toolTip(), "In dieser ROM wurde der erste Kampf nicht gefunden.");
}

TEST_F(Form1Test, TheRivalTakesTheStartersWhenTheMenuItemIsChecked) {
    QAction* rival = action("rival");
    // Right below "ROM Speichern", checked from the start, closed until a ROM has rival parties.
    const QList<QAction*> items = action("file")->menu()->actions();
    ASSERT_GE(items.size(), 6);
    EXPECT_EQ(items[1], action("save_rom"));
    EXPECT_EQ(items[2], rival);
    EXPECT_EQ(items[3], action("oak"));
    EXPECT_EQ(items[4], action("random_starters"));
    EXPECT_TRUE(items[5]->isSeparator());
    EXPECT_EQ(rival->text(), "Rivale übernimmt die Starter");
    EXPECT_TRUE(rival->isCheckable());
    EXPECT_TRUE(rival->isChecked());
    EXPECT_FALSE(rival->isEnabled());

    const auto file = rom("ruby.gba", "POKEMON RUBY", "AXVE", ruby_e_table,
                          {0x15, 0x01, 0x18, 0x01, 0x1B, 0x01});
    std::filesystem::resize_file(file, 0x1000000);
    testing::place_retail_code(file, testing::ruby_1_0);
    const std::vector<std::uint64_t> parties =
        testing::place_retail_rival(file, "AXVE", 0x1F04FC, 0x203B68, 0x300000);
    open(file);
    EXPECT_TRUE(rival->isEnabled());

    // Checked, the party that answers slot 3 carries slot 1's new starter (value 1, in a list
    // whose second entry is "S1"); the others keep their lines.
    const Bytes before = testing::read_bytes(file);
    list(1)->set_position(1);
    action("save_rom")->trigger();
    EXPECT_TRUE(warnings->texts.isEmpty()) << warnings->texts.join('|').toStdString();
    Bytes after = testing::read_bytes(file);
    EXPECT_EQ(after[parties[2]], 1);  // Route 103, Brendan, against the player's slot 3
    EXPECT_EQ(after[parties[0]], before[parties[0]]);  // slot 2 is still Torchic's line

    // Unchecked, the next save leaves the rival's parties as they are.
    rival->setChecked(false);
    list(1)->set_position(4);
    action("save_rom")->trigger();
    EXPECT_TRUE(warnings->texts.isEmpty()) << warnings->texts.join('|').toStdString();
    const Bytes unfollowed = testing::read_bytes(file);
    EXPECT_EQ(unfollowed[ruby_e_table], 4);
    for (std::uint64_t at : parties) EXPECT_EQ(unfollowed[at], after[at]);
    rival->setChecked(true);

    // A ROM without the rival's parties closes the item again; the choice stays.
    open(rom("other.gba", "POKEMON RUBY", "AXVE", ruby_e_table, {1, 0, 2, 0, 3, 0}));
    EXPECT_FALSE(rival->isEnabled());
    EXPECT_TRUE(rival->isChecked());
}

// FireRed and LeafGreen: the three lists are the three balls, the level field works, the first
// battle's controls stay closed (the rival's battle follows the starters), and the rival follows.
TEST_F(Form1Test, FireRedShowsItsBallsAndLevelAndSavesThemWithTheRival) {
    const auto file = dir / "fire.gba";
    const std::vector<std::uint64_t> parties =
        testing::make_kanto_rom(file, testing::firered_1_0, "POKEMON LEAF", "BPGF", 0x1000000);
    const testing::KantoBuild& build = testing::firered_1_0;
    open(file);
    EXPECT_EQ(text("Label2"), "POKEMON LEAF");
    EXPECT_EQ(text("Label7"), "Französisch");
    EXPECT_EQ(text("Text7"), "");
    // Bulbasaur, Squirtle and Charmander, left to right.
    EXPECT_EQ(positions(), (std::vector<int>{1, 7, 4}));
    EXPECT_EQ(fields(), (QStringList{"1", "0", "7", "0", "4", "0"}));
    EXPECT_EQ(text("Text8"), "5");
    EXPECT_TRUE(field("Text8")->isEnabled());
    auto* combo = form->findChild<QComboBox*>(QStringLiteral("Combo1"));
    EXPECT_FALSE(combo->isEnabled());
    EXPECT_FALSE(field("Text9")->isEnabled());
    // Closed because there is no wild first battle, not because it was not found.
    const QString why = QStringLiteral(
        "In diesem Spiel ist der erste Kampf der gegen den Rivalen; einen wilden ersten Gegner hat "
        "es nicht.");
    EXPECT_EQ(combo->toolTip(), why);
    EXPECT_EQ(field("Text9")->toolTip(), why);
    QAction* rival = action("rival");
    EXPECT_TRUE(rival->isEnabled());
    ASSERT_TRUE(rival->isChecked());

    // Pikachu (25) in the left ball, S300 (value 301) in the right one, level 12.
    const Bytes before = testing::read_bytes(file);
    list(1)->set_position(25);
    list(3)->set_position(300);
    field("Text8")->setText(QStringLiteral("12"));
    action("save_rom")->trigger();
    EXPECT_TRUE(warnings->texts.isEmpty()) << warnings->texts.join('|').toStdString();
    const Bytes after = testing::read_bytes(file);
    auto halfword = [&](std::uint64_t at) { return after[at] | after[at + 1] << 8; };
    EXPECT_EQ(halfword(build.balls[0] + 10), 25);
    EXPECT_EQ(halfword(build.balls[2] + 10), 301);
    // Each ball's rival takes the slot before it.
    EXPECT_EQ(halfword(build.balls[0] + 15), 301);
    EXPECT_EQ(halfword(build.balls[1] + 15), 25);
    EXPECT_EQ(halfword(build.balls[2] + 15), 7);
    EXPECT_EQ(after[build.level_script + 3], 12);
    // The lab's rival against the left ball carries the right ball's new starter, and so on.
    EXPECT_EQ(halfword(parties[0]), 301);
    EXPECT_EQ(halfword(parties[1]), 25);
    EXPECT_EQ(halfword(parties[2]), 7);
    EXPECT_EQ(after[parties[0] - 2], before[parties[0] - 2]);  // the level stays

    // Opened again, the window shows what it saved.
    open(file);
    EXPECT_EQ(positions(), (std::vector<int>{25, 7, 300}));
    EXPECT_EQ(text("Text8"), "12");
}

// Every language and Emerald: the table and the level are where the game's own code says,
// and the save writes there and nowhere else.
TEST_F(Form1Test, RomsFoundThroughTheirCodeAreShownAndSavedThere) {
    struct Case {
        const char* what;
        std::string title;
        std::string code;
        std::uint32_t function;
        std::uint32_t table;
        std::uint32_t call;
        QString language;
    };
    const Case cases[] = {
        {"German Ruby", "POKEMON RUBY", "AXVD", 0x109F00, 0x3F7800, 0x82200, "Deutsch"},
        {"English Emerald, its known build", "POKEMON EMER", "BPEE", 0x133EDC, 0x5B1DF8, 0xB116A,
         "Englisch"},
        {"French Emerald", "POKEMON EMER", "BPEF", 0x134000, 0x5B2000, 0xB1200, "Französisch"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        warnings->texts.clear();
        const auto file = dir / "rom.gba";
        testing::make_rom(file, c.title, c.code, 0, 8 * 1024 * 1024);
        testing::place_starter_code(file, c.function, c.table);
        testing::place_level_call(file, c.call, c.function, 5);
        testing::poke(file, c.table, {21, 1, 24, 1, 27, 1});
        open(file);
        EXPECT_EQ(text("Label2"), QString::fromStdString(c.title));
        EXPECT_EQ(text("Label7"), c.language);
        EXPECT_EQ(text("Text7"), QString::number(c.table));
        EXPECT_EQ(positions(), (std::vector<int>{276, 279, 282}));
        EXPECT_EQ(text("Text8"), "5");

        const Bytes before = testing::read_bytes(file);
        list(2)->set_position(3);
        field("Text8")->setText("50");
        action("save_rom")->trigger();
        EXPECT_TRUE(warnings->texts.isEmpty());
        Bytes expected = before;
        expected[c.table + 2] = 3;
        expected[c.table + 3] = 0;
        expected[c.call + 14] = 50;
        EXPECT_EQ(testing::read_bytes(file), expected);
    }
}

TEST_F(Form1Test, LaterEnglishRevisionIsReadAndSavedAtItsOwnTable) {
    // Sapphire 1.2 keeps other game data where 1.0 keeps its starters.
    const std::uint64_t first_release_table = 0x3F771C;
    const std::uint64_t own_table = 0x3F773C;
    const auto file = rom("sapp_e_rev2.gba", "POKEMON SAPP", "AXPE", own_table,
                          {21, 1, 24, 1, 27, 1}, 2);
    testing::poke(file, first_release_table, {0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF});
    const Bytes before = testing::read_bytes(file);
    open(file);
    EXPECT_EQ(text("Text7"), "4159292");
    EXPECT_EQ(fields(), QStringList({"21", "1", "24", "1", "27", "1"}));

    list(2)->set_position(1);
    action("save_rom")->trigger();
    EXPECT_TRUE(warnings->texts.isEmpty());
    const Bytes after = testing::read_bytes(file);
    expect_only_table_changed(before, after, own_table);
    EXPECT_EQ(Bytes(after.begin() + own_table, after.begin() + own_table + 6),
              (Bytes{21, 1, 1, 0, 27, 1}));
}

TEST_F(Form1Test, RevisionWithoutItsOwnTableIsShownButNotRead) {
    // A later revision of the Japanese Ruby: the first release's table is not where this ROM
    // keeps its starters, so nothing names a table.
    const auto file =
        rom("ruby_j_rev1.gba", "POKEMON RUBY", "AXVJ", 0x3D25C8, {1, 0, 2, 0, 3, 0}, 1);
    const Bytes before = testing::read_bytes(file);
    open(file);
    EXPECT_EQ(text("Label7"), "Japanisch");
    EXPECT_EQ(text("Text7"), "");
    EXPECT_EQ(list(1)->count(), species_count);
    EXPECT_EQ(fields(), QStringList({"", "", "", "", "", ""}));
    list(1)->set_position(1);
    list(2)->set_position(2);
    list(3)->set_position(3);
    action("save_rom")->trigger();
    EXPECT_EQ(warnings->texts.size(), 1);
    EXPECT_EQ(testing::read_bytes(file), before);
}

TEST_F(Form1Test, CancelWithoutEarlierRomStopsAtOpeningTheFile) {
    open(std::nullopt);
    EXPECT_EQ(dialog->shown, 1);
    EXPECT_EQ(text("Label2"), "Keins");
    EXPECT_FALSE(list(1)->isEnabled());
    EXPECT_EQ(list(1)->item(0)->text(), "Open ROM");
    EXPECT_FALSE(action("save_rom")->isEnabled());
}

TEST_F(Form1Test, CancelAfterAnOpenLoadsTheSameRomAgain) {
    const auto file = rom("ruby.gba", "POKEMON RUBY", "AXVE", ruby_e_table, {1, 0, 2, 0, 3, 0});
    open(file);
    list(1)->set_position(40);  // not saved, so the reload shows the stored starter again
    open(std::nullopt);
    EXPECT_EQ(text("Label2"), "POKEMON RUBY");
    EXPECT_EQ(positions(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(list(1)->count(), species_count);
}

TEST_F(Form1Test, NameOfAMissingFileCreatesNothing) {
    const auto file = dir / "neu.gba";
    open(file);
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(text("Label2"), "Keins");
    EXPECT_EQ(text("Text7"), "Text7");
    EXPECT_FALSE(list(1)->isEnabled());
    EXPECT_FALSE(action("save_rom")->isEnabled());
}

// Another program may change the file between the open and the save: an emulator's or a build's
// new ROM at the same path keeps its table elsewhere, so nothing may be written into it.
TEST_F(Form1Test, SaveWritesOnlyIntoTheRomThatIsShown) {
    const QString changed = QStringLiteral(
        "Die Datei wurde seit dem Lesen verändert; sie ist nicht mehr dieselbe ROM. Bitte die ROM "
        "neu öffnen.\nEs wurde nichts gespeichert.");
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path&)> change;
        std::optional<QString> message;  // none: the save goes through
        bool exists_after;
    };
    const Case cases[] = {
        {"unchanged", [](const auto&) {}, std::nullopt, true},
        {"replaced by Sapphire 1.1",
         [](const auto& file) { testing::make_rom(file, "POKEMON SAPP", "AXPE", 1, 0x400000); },
         changed, true},
        {"replaced by another revision",
         [](const auto& file) { testing::make_rom(file, "POKEMON RUBY", "AXVE", 1, 0x400000); },
         changed, true},
        // Its table no longer lies inside the file: it is no longer the ROM shown.
        {"cut short before the table",
         [](const auto& file) { std::filesystem::resize_file(file, ruby_e_table + 5); }, changed,
         true},
        {"deleted", [](const auto& file) { std::filesystem::remove(file); },
         QStringLiteral("Die Datei konnte nicht geöffnet werden.\nEs wurde nichts gespeichert."),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        warnings->texts.clear();
        const auto file = rom("ruby.gba", "POKEMON RUBY", "AXVE", ruby_e_table, {1, 0, 2, 0, 3, 0});
        open(file);
        list(1)->set_position(9);
        c.change(file);
        const auto before = std::filesystem::exists(file) ? testing::read_bytes(file)
                                                          : std::vector<std::uint8_t>{};
        action("save_rom")->trigger();
        EXPECT_EQ(std::filesystem::exists(file), c.exists_after);
        if (!c.message) {
            EXPECT_TRUE(warnings->texts.isEmpty());
            EXPECT_EQ(testing::read_bytes(file)[ruby_e_table], 9);
            continue;
        }
        ASSERT_EQ(warnings->texts.size(), 1);
        EXPECT_EQ(warnings->texts[0], *c.message);
        if (c.exists_after) {
            EXPECT_TRUE(testing::read_bytes(file) == before);
        }
    }
}

// kestrivo-cli may set the starters of the ROM that the window shows. Saving what the window
// shows would then put the old starters back beside the rival's new parties: nothing is written.
TEST_F(Form1Test, SaveAfterTheRomWasChangedOutsideWritesNothingAndSaysSo) {
    const QString changed = QStringLiteral(
        "Die Datei wurde seit dem Lesen verändert; sie ist nicht mehr dieselbe ROM. Bitte die ROM "
        "neu öffnen.\nEs wurde nichts gespeichert.");
    // What `kestrivo-cli set ROM Bulbasaur Charmander Squirtle` does.
    auto set_outside = [](const std::filesystem::path& file) {
        const rom::Result<rom::Identity> identity = rom::identify_rom(file);
        ASSERT_TRUE(identity.ok());
        rom::Result<rom::File> handle = rom::File::open(file, rom::OpenMode::read_only);
        ASSERT_TRUE(handle.ok());
        const rom::Result<rom::ChangeList> list =
            rom::make_changes_with_rival(*handle, *identity, {{1, 4, 7}, {}, {}, {}});
        ASSERT_TRUE(handle->close().ok());
        ASSERT_TRUE(list.ok());
        ASSERT_TRUE(rom::apply_changes(file, *list).ok());
    };
    struct Case {
        const char* what;
        bool rival;  // "Rivale übernimmt die Starter" checked
        std::function<void(const std::filesystem::path&)> change;
    };
    const Case cases[] = {
        {"the starters and the rival set outside, saved with the rival", true, set_outside},
        {"the same, saved without the rival", false, set_outside},
        {"the level changed outside", true,
         [](const auto& file) { testing::poke(file, 0x821A8, {9}); }},
        {"the first battle changed outside", false,
         [](const auto& file) { testing::poke(file, 0x0B8EC, {0x90}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        warnings->texts.clear();
        const auto file = rom("ruby.gba", "POKEMON RUBY", "AXVE", ruby_e_table,
                              {0x15, 0x01, 0x18, 0x01, 0x1B, 0x01});
        std::filesystem::resize_file(file, 0x1000000);
        testing::place_retail_code(file, testing::ruby_1_0);
        testing::place_retail_rival(file, "AXVE", 0x1F04FC, 0x203B68, 0x300000);
        open(file);
        ASSERT_TRUE(action("rival")->isEnabled());
        action("rival")->setChecked(c.rival);
        c.change(file);
        const Bytes before = testing::read_bytes(file);
        action("save_rom")->trigger();
        ASSERT_EQ(warnings->texts.size(), 1);
        EXPECT_EQ(warnings->texts[0], changed);
        EXPECT_TRUE(testing::read_bytes(file) == before);
    }
    action("rival")->setChecked(true);
}

TEST_F(Form1Test, FileThatCannotBeOpenedLeavesTheEarlierRomShownAndUnsaved) {
    const auto file = rom("ruby.gba", "POKEMON RUBY", "AXVE", ruby_e_table, {1, 0, 2, 0, 3, 0});
    open(file);
    open(dir.path());  // a folder cannot be opened as a ROM
    EXPECT_EQ(text("Label2"), "Keins");
    EXPECT_EQ(text("Label7"), "");
    EXPECT_EQ(text("Text7"), "4159172");
    EXPECT_EQ(positions(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(fields(), QStringList({"1", "0", "2", "0", "3", "0"}));
    EXPECT_TRUE(action("save_rom")->isEnabled());

    // The dialog now holds the folder's path, not the ROM whose starters are shown.
    const Bytes before = testing::read_bytes(file);
    action("save_rom")->trigger();
    ASSERT_EQ(warnings->texts.size(), 1);
    EXPECT_TRUE(warnings->texts[0].contains("nicht geladen"));
    EXPECT_EQ(testing::read_bytes(file), before);
}

TEST_F(Form1Test, AFileThatIsNoRomIsSaidToBeNoneAndNothingOfItIsShown) {
    open(rom("ruby.gba", "POKEMON RUBY", "AXVE", ruby_e_table, {1, 0, 2, 0, 3, 0}));
    // A picture's bytes: no cartridge header's 0x96 at 0xB2; and an empty file.
    Bytes png(4096, 0x41);
    const Bytes signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::copy(signature.begin(), signature.end(), png.begin());
    testing::write_bytes(dir / "bild.png", png);
    testing::write_bytes(dir / "leer.gba", {});
    for (const char* name : {"bild.png", "leer.gba"}) {
        SCOPED_TRACE(name);
        warnings->texts.clear();
        open(dir / name);
        ASSERT_EQ(warnings->texts.size(), 1);
        EXPECT_EQ(warnings->texts[0], "Diese Datei ist keine Game-Boy-Advance-ROM.");
        EXPECT_EQ(text("Label2"), "");  // no title
        EXPECT_EQ(text("Label7"), "");
        EXPECT_EQ(list(1)->count(), 0);
        EXPECT_FALSE(list(1)->isEnabled());
        EXPECT_FALSE(action("save_rom")->isEnabled());
    }
}

// A pipe has no end and blocks its reader until a writer comes: neither as the ROM nor as the
// species file may it freeze the window. (Without the fix this test hangs.) Windows has no named
// pipes in folders; its pipes live under \\.\pipe\, where no file dialog leads.
#ifndef Q_OS_WIN
TEST_F(Form1Test, APipeIsNeitherRomNorSpeciesFile) {
    const auto pipe = dir / "pipe.gba";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    open(pipe);
    EXPECT_EQ(text("Label2"), "Keins");
    EXPECT_FALSE(action("save_rom")->isEnabled());

    std::filesystem::remove(species_file);
    ASSERT_EQ(::mkfifo(species_file.c_str(), 0600), 0);
    open(rom("ruby.gba", "POKEMON RUBY", "AXVE", ruby_e_table, {1, 0, 2, 0, 3, 0}));
    EXPECT_EQ(text("Label2"), "POKEMON RUBY");
    EXPECT_EQ(list(1)->count(), 0);
    EXPECT_EQ(fields(), QStringList({"", "", "", "", "", ""}));
}
#endif

TEST_F(Form1Test, FailedTableReadLeavesTheListsFilledAndTheFieldsEmpty) {
    const auto file = rom("ruby.gba", "POKEMON RUBY", "AXVE", ruby_e_table, {1, 0, 2, 0, 3, 0});
    FailingAtOffset faulty;
    faulty.fail_read_at = ruby_e_table;
    faulty.reads_that_pass = 1;  // identifying the ROM reads the table too
    rom::ScopedFileSystem in_place(faulty);
    open(file);
    EXPECT_EQ(text("Label2"), "POKEMON RUBY");
    EXPECT_EQ(list(1)->count(), species_count);
    EXPECT_EQ(positions(), (std::vector<int>{-1, -1, -1}));
    EXPECT_EQ(fields(), QStringList({"", "", "", "", "", ""}));
}

TEST_F(Form1Test, NoFileStaysOpenAfterTheOpenCommand) {
    const auto file = rom("ruby.gba", "POKEMON RUBY", "AXVE", ruby_e_table, {1, 0, 2, 0, 3, 0});
    open(file);  // whatever Qt opens once is open now
    const std::size_t open_before = testing::open_descriptors();

    open(file);
    EXPECT_EQ(testing::open_descriptors(), open_before) << "after a complete open";
    open(dir.path());
    EXPECT_EQ(testing::open_descriptors(), open_before) << "after a stop at opening the ROM";
    {
        FailingAtOffset faulty;
        faulty.fail_read_at = ruby_e_table;
        faulty.reads_that_pass = 1;
        rom::ScopedFileSystem in_place(faulty);
        open(file);
        EXPECT_EQ(testing::open_descriptors(), open_before) << "after a stop at reading the starter table";
        faulty.fail_read_at = 0xA0;
        open(file);
        EXPECT_EQ(testing::open_descriptors(), open_before) << "after a stop at reading the header";
    }
    std::filesystem::remove(species_file);
    open(file);
    EXPECT_EQ(testing::open_descriptors(), open_before) << "after a stop at reading the species file";
}

TEST_F(Form1Test, SaveThatCannotWriteSaysSoAndChangesNothing) {
    struct Case {
        const char* what;
        std::uint64_t size;
        const char* species;  // the species file's content; none: no file
        bool fail_open_for_writing;
    };
    const Case cases[] = {
        {"fields without byte text", 0x400000, nullptr, false},
        {"table past the end of the file", 0x200, "S0\r\n", false},
        {"file not writable", 0x400000, "S0\r\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.species) {
            testing::write_text(species_file, c.species);
        } else {
            std::filesystem::remove(species_file);
        }
        const auto file = dir / "rom.gba";
        testing::make_rom(file, "POKEMON RUBY", "AXVE", 0, c.size);
        if (c.size > ruby_e_table) testing::poke(file, ruby_e_table, {1, 0, 2, 0, 3, 0});
        open(file);
        const Bytes before = testing::read_bytes(file);
        warnings->texts.clear();

        FailingAtOffset faulty;
        faulty.fail_open_for_writing = c.fail_open_for_writing;
        rom::ScopedFileSystem in_place(faulty);
        action("save_rom")->trigger();
        ASSERT_EQ(warnings->texts.size(), 1);
        EXPECT_TRUE(warnings->texts[0].endsWith("Es wurde nichts gespeichert."));
        EXPECT_EQ(testing::read_bytes(file), before);
    }
}

}  // namespace
}  // namespace kestrivo::windows
