#include "rom/starter_table.h"

#include "rom/header.h"

#include <gtest/gtest.h>

#include "counting_file_system.h"
#include "test_support.h"

namespace kestrivo::rom {
namespace {

using testing::TempDir;

constexpr std::uint32_t ruby_table = 0x3F76C4;
const TableTexts starters{"21", "1", "24", "1", "27", "1"};
// What English Ruby 1.0 is identified as, here without its code: the known table stands.
const Header ruby{"POKEMON RUBY", "AXVE", "Englisch", 0, ruby_table, std::nullopt};

class StarterTable : public ::testing::Test {
  protected:
    void SetUp() override {
        testing::make_rom(rom, "POKEMON RUBY", "AXVE");
        descriptors_before = testing::open_descriptors();
    }
    // Whatever a test did, it left no file open.
    void TearDown() override { EXPECT_EQ(testing::open_descriptors(), descriptors_before); }

    TempDir dir;
    std::filesystem::path rom = dir / "rom.gba";
    std::size_t descriptors_before = 0;
};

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

TEST_F(StarterTable, ReadsTheSixBytesAsByteTexts) {
    testing::poke(rom, ruby_table, {21, 1, 24, 1, 27, 1});
    Result<TableTexts> texts = read_starters(rom, ruby_table);
    ASSERT_TRUE(texts.ok());
    EXPECT_EQ(*texts, starters);

    testing::poke(rom, ruby_table, {0, 255, 9, 100, 10, 99});
    EXPECT_EQ(*read_starters(rom, ruby_table), (TableTexts{"0", "255", "9", "100", "10", "99"}));
}

TEST_F(StarterTable, WritesTheSixBytesAndNothingElse) {
    std::vector<std::uint8_t> before = testing::read_bytes(rom);
    ASSERT_TRUE(write_starters(rom, ruby, starters).ok());

    std::vector<std::uint8_t> after = testing::read_bytes(rom);
    ASSERT_EQ(after.size(), before.size());
    std::copy_n(std::vector<std::uint8_t>{21, 1, 24, 1, 27, 1}.begin(), 6,
                before.begin() + ruby_table);
    EXPECT_TRUE(after == before);  // the six bytes changed, every other byte is as it was
    EXPECT_EQ(*read_starters(rom, ruby_table), starters);
}

TEST_F(StarterTable, AWrongTableOffsetOrAShortFileIsNeitherReadNorWritten) {
    EXPECT_EQ(read_starters(rom, std::nullopt).failure(), Failure::no_table_offset);
    EXPECT_EQ(write_starters(rom, Header{}, starters).failure(), Failure::no_table_offset);

    // The last byte of the table would be one past the end.
    std::filesystem::resize_file(rom, ruby_table + 5);
    std::vector<std::uint8_t> before = testing::read_bytes(rom);
    EXPECT_EQ(write_starters(rom, ruby, starters).failure(), Failure::table_past_end);
    EXPECT_TRUE(testing::read_bytes(rom) == before);
    // Reading past the end gives zeros, as for the header.
    EXPECT_EQ(*read_starters(rom, ruby_table), (TableTexts{"0", "0", "0", "0", "0", "0"}));

    // A table that ends with the file still fits.
    std::filesystem::resize_file(rom, ruby_table + 6);
    ASSERT_TRUE(write_starters(rom, ruby, starters).ok());
    EXPECT_EQ(std::filesystem::file_size(rom), ruby_table + 6);
    EXPECT_EQ(*read_starters(rom, ruby_table), starters);
}

TEST_F(StarterTable, ATextThatIsNoByteTextStopsTheWholeWrite) {
    std::vector<std::uint8_t> before = testing::read_bytes(rom);
    for (std::size_t field = 0; field < table_size; ++field) {
        for (const char* bad : {"", "256", "-1", "01"}) {
            SCOPED_TRACE(std::to_string(field) + ": \"" + bad + '"');
            TableTexts texts = starters;
            texts[field] = bad;
            EXPECT_EQ(write_starters(rom, ruby, texts).failure(), Failure::not_byte_text);
        }
    }
    EXPECT_TRUE(testing::read_bytes(rom) == before);
}

TEST_F(StarterTable, AFileThatIsGoneOrCannotBeWrittenFailsWithoutBeingCreated) {
    std::filesystem::path gone = dir / "gone.gba";
    EXPECT_EQ(write_starters(gone, ruby, starters).failure(), Failure::open_failed);
    EXPECT_EQ(read_starters(gone, ruby_table).failure(), Failure::open_failed);
    EXPECT_FALSE(std::filesystem::exists(gone));

    EXPECT_EQ(write_starters(dir.path(), ruby, starters).failure(), Failure::open_failed);

    if (!testing::writes_read_only_files()) {
        std::filesystem::permissions(rom, std::filesystem::perms::owner_read);
        EXPECT_EQ(write_starters(rom, ruby, starters).failure(), Failure::read_only);
    }
}

TEST_F(StarterTable, TheLevelIsWrittenOnlyAsAWholeNumberFromOneToHundred) {
    testing::place_starter_code(rom, 0x109E50, ruby_table);
    testing::place_level_call(rom, 0x8219A, 0x109E50, 5);
    const Header shown = *identify_rom(rom);
    ASSERT_EQ(shown.level_offset, 0x821A8u);
    EXPECT_EQ(*read_level(rom, shown.level_offset), "5");

    const std::vector<std::uint8_t> before = testing::read_bytes(rom);
    for (const char* bad : {"0", "101", "255", "", "-1", "+5", " 5", "5 ", "4.2", "x", "1000"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(write_starters(rom, shown, starters, bad).failure(), Failure::level_out_of_range);
    }
    EXPECT_TRUE(testing::read_bytes(rom) == before);

    // 42 goes into the level byte, the starters into the table, and nothing else changes.
    ASSERT_TRUE(write_starters(rom, shown, starters, "42").ok());
    std::vector<std::uint8_t> expected = before;
    std::copy_n(std::vector<std::uint8_t>{21, 1, 24, 1, 27, 1}.begin(), 6,
                expected.begin() + ruby_table);
    expected[0x821A8] = 0x2A;
    EXPECT_TRUE(testing::read_bytes(rom) == expected);
    EXPECT_EQ(*read_level(rom, shown.level_offset), "42");
    for (const char* good : {"1", "100", "007"}) {
        EXPECT_TRUE(write_starters(rom, shown, starters, good).ok()) << good;
    }

    // Without a level found, none is read or written.
    EXPECT_EQ(read_level(rom, std::nullopt).failure(), Failure::no_level_offset);
    Header without_level = shown;
    without_level.level_offset.reset();
    EXPECT_EQ(write_starters(rom, without_level, starters, "42").failure(),
              Failure::no_level_offset);
}

TEST_F(StarterTable, PathsWithNonAsciiLettersWork) {
    // Letters of Windows-1252 and Japanese ones outside it: on Windows only the wide file calls
    // reach both, whatever the code page.
    for (const char8_t* name :
         {u8"Pokémon Rubin – Kopie.gba", u8"ポケモン ルビー.gba", u8"ポケモン/Rubin.gba"}) {
        SCOPED_TRACE(reinterpret_cast<const char*>(name));
        const std::filesystem::path copy = dir.path() / name;
        std::filesystem::create_directories(copy.parent_path());
        testing::make_rom(copy, "POKEMON RUBY", "AXVE");

        Result<File> opened = File::open(copy, OpenMode::read_only);
        ASSERT_TRUE(opened.ok());
        EXPECT_EQ(read_header(*opened)->table_offset, ruby_table);
        ASSERT_TRUE(opened->close().ok());
        ASSERT_TRUE(write_starters(copy, ruby, starters).ok());
        EXPECT_EQ(*read_starters(copy, ruby_table), starters);
    }
}

}  // namespace
}  // namespace kestrivo::rom

namespace kestrivo::rom {
namespace {

TEST(StarterTableCost, IdentifyingAndReadingTouchAFewBytesAndSavingWritesSix) {
    testing::TempDir dir;
    // A retail English ROM: its own code confirms the known table, so nothing is searched.
    testing::make_rom(dir / "rom.gba", "POKEMON RUBY", "AXVE");
    testing::place_starter_code(dir / "rom.gba", 0x109E50, ruby_table);
    testing::place_level_call(dir / "rom.gba", 0x8219A, 0x109E50, 5);
    testing::CountingFileSystem counted;

    Result<Header> header = identify_rom(dir / "rom.gba");
    ASSERT_TRUE(header.ok());
    EXPECT_EQ(header->table_offset, ruby_table);
    ASSERT_TRUE(read_starters(dir / "rom.gba", header->table_offset).ok());
    EXPECT_LE(counted.bytes_read, 64u);

    // The save identifies the ROM again and reads the six bytes it may have to put back.
    counted.bytes_read = 0;
    ASSERT_TRUE(write_starters(dir / "rom.gba", *header, starters).ok());
    EXPECT_LE(counted.bytes_read, 64u);
    EXPECT_EQ(counted.bytes_written, 6u);
    EXPECT_EQ(counted.closes, counted.opens);
}

}  // namespace
}  // namespace kestrivo::rom
