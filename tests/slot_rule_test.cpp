/*
 * Checks the rule that maps a species value to a list position and to the two decimal texts, low
 * byte and high byte, that a slot shows. Positions 0 to 255 are the values themselves and
 * positions 256 to 510 the values 257 to 511, so value 256 has no position of its own.
 * texts_from_position and position_from_texts convert between a position and its texts;
 * species_of_position and position_of_species convert between a position and the value. The round
 * trips tie both conversions to the same rule.
 */
#include "rom/species/slot_rule.h"

#include <gtest/gtest.h>

#include "rom/games/starter_table.h"

namespace kestrivo::rom {
namespace {

// parse_byte_text accepts only what byte_text could produce: no sign, spaces, leading zeros,
// fractions or values over 255.
TEST(ByteText, IsExactlyTheDecimalOfOneByte) {
    EXPECT_EQ(byte_text(0), "0");
    EXPECT_EQ(byte_text(7), "7");
    EXPECT_EQ(byte_text(255), "255");
    for (int b = 0; b < 256; ++b) {
        ASSERT_EQ(parse_byte_text(byte_text(static_cast<std::uint8_t>(b))), b);
    }
    for (const char* text : {"", "256", "-1", "01", "00", " 1", "1 ", "+1", "1.0", "x", "9999"}) {
        EXPECT_EQ(parse_byte_text(text), std::nullopt) << '"' << text << '"';
    }
}

// Unlike a byte text, a level may carry leading zeros, as 007 shows, but it must lie from 1 to
// 100.
TEST(Level, IsAWholeNumberFromOneToHundred) {
    for (const char* bad : {"0", "101", "255", "", "-1", "+5", " 5", "5 ", "4.2", "x", "1000"}) {
        EXPECT_EQ(parse_level(bad), std::nullopt) << '"' << bad << '"';
    }
    EXPECT_EQ(parse_level("1"), 1);
    EXPECT_EQ(parse_level("100"), 100);
    EXPECT_EQ(parse_level("007"), 7);
}

// Above 255, the high text is 1 and the low text is position - 255. So 305 gives 50 and 1, which
// stores 50 + 256 = 306, the value at position 305.
TEST(TextsFromPosition, SplitsAt256AndSubtracts255) {
    struct Case {
        std::int16_t position;
        SlotTexts texts;
    };
    const Case cases[] = {
        {0, {"0", "0"}},      {255, {"255", "0"}},  {256, {"1", "1"}},
        {305, {"50", "1"}},   {510, {"255", "1"}},
        {511, {"256", "1"}},  // no byte text: saving it is refused
        {-1, {"-1", "0"}},    // nothing selected
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        EXPECT_EQ(texts_from_position(c.position), c.texts);
    }
}

// The high text must be exactly 0 or 1 and adds 255, while the low text is read as a number.
// Halves round to even, so 2.5 + 255 = 257.5 gives 258, and 32513 + 255 = 32768 exceeds
// std::int16_t.
TEST(PositionFromTexts, ReadsOnlyAnExactHighByteOfZeroOrOne) {
    struct Case {
        const char* low;
        const char* high;
        std::optional<std::int16_t> position;
    };
    const Case cases[] = {
        {"0", "0", 0},        {"255", "0", 255},    {"0", "1", 255},     {"1", "1", 256},
        {"50", "1", 305},     {"255", "1", 510},    {"-1", "0", -1},
        {"50", "2", {}},      {"50", "", {}},       {"50", " 1", {}},    {"50", "01", {}},
        {"50", "1.0", {}},
        // What no byte text gives: the selection is left alone.
        {"", "0", {}},        {"abc", "1", {}},     {"40000", "0", {}},  {"32513", "1", {}},
        {" 5", "0", {}},
        // Halves go to the even neighbour.
        {"0.5", "0", 0},      {"1.5", "0", 2},      {"2.5", "1", 258},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.low) + " / " + c.high);
        EXPECT_EQ(position_from_texts(c.low, c.high), c.position);
    }
}

TEST(SlotRule, EveryListedPositionComesBackFromItsTexts) {
    for (std::int16_t position = 0; position <= 510; ++position) {
        SlotTexts texts = texts_from_position(position);
        ASSERT_EQ(position_from_texts(texts.low, texts.high), position);
    }
}

// Value 256 is skipped because its texts select position 255, which stores 255 instead.
TEST(SlotRule, EveryStorableSpeciesValueSelectsAPositionThatStoresItAgain) {
    for (int value = 0; value < 512; ++value) {
        if (value == 256) continue;
        SCOPED_TRACE(value);
        std::string low = byte_text(static_cast<std::uint8_t>(value & 0xFF));
        std::string high = byte_text(static_cast<std::uint8_t>(value >> 8));
        std::optional<std::int16_t> position = position_from_texts(low, high);
        ASSERT_TRUE(position);
        EXPECT_EQ(texts_from_position(*position), (SlotTexts{low, high}));
    }
}

// position_of_species(512) has no answer because positions stop at 510, which is value 511.
TEST(SlotRule, ListPositionsAreTheSpeciesValuesBut256) {
    struct Case {
        std::size_t position;
        std::uint16_t species;
    };
    for (const Case& c :
         {Case{0, 0}, Case{255, 255}, Case{256, 257}, Case{509, 510}, Case{510, 511}}) {
        SCOPED_TRACE(c.position);
        EXPECT_EQ(species_of_position(c.position), c.species);
        EXPECT_EQ(position_of_species(c.species), c.position);
    }
    EXPECT_EQ(species_of_position(511), std::nullopt);
    EXPECT_EQ(position_of_species(256), std::nullopt);
    EXPECT_EQ(position_of_species(512), std::nullopt);
    // The same rule as the slot bytes that the window writes for a position.
    for (std::int16_t position = 0; position <= 510; ++position) {
        const SlotTexts texts = texts_from_position(position);
        const auto value = static_cast<std::uint16_t>(*parse_byte_text(texts.low) |
                                                      *parse_byte_text(texts.high) << 8);
        ASSERT_EQ(species_of_position(static_cast<std::size_t>(position)), value) << position;
    }
}

TEST(SlotRule, SpeciesValue256HasNoPositionOfItsOwn) {
    // Stored as 00 01 it selects position 255, which is then stored as 255.
    std::optional<std::int16_t> position = position_from_texts("0", "1");
    ASSERT_EQ(position, 255);
    EXPECT_EQ(texts_from_position(*position), (SlotTexts{"255", "0"}));
}

}  // namespace
}  // namespace kestrivo::rom
