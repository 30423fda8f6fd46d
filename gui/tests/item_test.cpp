// "Item:": the ROM's own item names under the level, and a save that writes the item only where
// the user changed it.
#include <QComboBox>

#include "form1_fixture.h"
#include "rom/games/starter_code.h"

namespace kestrivo::windows {
namespace {

constexpr std::uint64_t give_code = 0x821A2;  // English Ruby 1.0

std::vector<std::uint8_t> give_code_in(const std::filesystem::path& file) {
    const std::vector<std::uint8_t> bytes = testing::read_bytes(file);
    const auto from = bytes.begin() + static_cast<std::ptrdiff_t>(give_code);
    return {from, from + static_cast<std::ptrdiff_t>(rom::give_code_size)};
}

std::vector<std::uint8_t> give_code_of(std::uint8_t level, std::uint16_t item) {
    const auto code = rom::give_code_bytes(level, item);
    return {code.begin(), code.end()};
}

TEST_F(Form1Test, TheItemListNamesTheRomsItemsAndASaveWritesTheChosenOne) {
    auto* items = form->findChild<QComboBox*>(QStringLiteral("Combo2"));
    ASSERT_NE(items, nullptr);
    EXPECT_FALSE(items->isEnabled()) << "no ROM yet";

    const std::filesystem::path file = dir / "named.gba";
    testing::make_named_ruby(file);
    const std::vector<std::uint8_t> retail = testing::read_bytes(file);
    open(file);
    ASSERT_TRUE(items->isEnabled());
    ASSERT_EQ(items->count(), 349);
    EXPECT_EQ(items->itemText(0), "Kein Item");
    EXPECT_EQ(items->itemText(13), "POTION");
    EXPECT_EQ(items->currentIndex(), 0);

    // A save that leaves the item as it is writes none of its bytes.
    action("rival")->setChecked(false);
    action("save_rom")->trigger();
    EXPECT_TRUE(warnings->texts.isEmpty()) << warnings->texts.join('\n').toStdString();
    EXPECT_EQ(testing::read_bytes(file), retail);

    items->setCurrentIndex(items->findText("TM01"));
    action("save_rom")->trigger();
    EXPECT_TRUE(warnings->texts.isEmpty()) << warnings->texts.join('\n').toStdString();
    EXPECT_EQ(give_code_in(file), give_code_of(5, 289));

    // A key item is refused with the game's reason and nothing is written.
    items->setCurrentIndex(items->findText("MACH BIKE"));
    action("save_rom")->trigger();
    ASSERT_EQ(warnings->texts.size(), 1);
    EXPECT_TRUE(warnings->texts[0].startsWith("Das ist ein Basis-Item"))
        << warnings->texts[0].toStdString();
    EXPECT_EQ(give_code_in(file), give_code_of(5, 289));

    // Opened again, the list shows what the file holds.
    open(file);
    EXPECT_EQ(items->currentText(), "TM01");
    items->setCurrentIndex(0);
    action("save_rom")->trigger();
    EXPECT_EQ(testing::read_bytes(file), retail);

    // A ROM whose item place was not found has the list closed and empty.
    open(rom("table.gba", "POKEMON RUBY", "AXVE", ruby_e_table, {1, 0, 2, 0, 3, 0}));
    EXPECT_FALSE(items->isEnabled());
    EXPECT_EQ(items->count(), 0);
}

}  // namespace
}  // namespace kestrivo::windows
