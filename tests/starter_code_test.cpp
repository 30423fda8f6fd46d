// Finding the starter table where the game's own code reads it.
#include "rom/starter_code.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "counting_file_system.h"
#include "rom/header.h"
#include "rom/species_file.h"
#include "rom/starter_table.h"
#include "test_support.h"

namespace kestrivo::rom {
namespace {

using testing::TempDir;

constexpr std::uint64_t mib = 1024 * 1024;
constexpr std::uint64_t block = 256 * 1024;  // the search reads the file in blocks of this size
constexpr std::uint32_t ruby_table = 0x3F76C4;
constexpr std::uint32_t ruby_function = 0x109E50;

// The starter function at an offset, followed by the word that names a table (or cut short).
struct Code {
    std::uint64_t at;
    std::uint32_t word;
    std::size_t word_bytes = table_word_size;
};

std::vector<std::uint8_t> code_bytes(const Code& code) {
    std::vector<std::uint8_t> bytes(starter_function.begin(), starter_function.end());
    for (std::size_t k = 0; k < code.word_bytes; ++k) {
        bytes.push_back(static_cast<std::uint8_t>(code.word >> (8 * k)));
    }
    return bytes;
}

TEST(StarterCode, TheTableIsWhereExactlyOneCopyOfTheCodeReadsIt) {
    struct Case {
        const char* what;
        std::string code;     // game code; the title is always Ruby's
        std::uint64_t size;   // of the file
        std::vector<Code> copies;
        std::optional<std::uint32_t> table;
    };
    const std::uint32_t at_2_mib = cartridge_base + 2 * mib;
    const Case cases[] = {
        {"German Ruby, code found", "AXVD", 4 * mib, {{0x109E50, at_2_mib}}, 2 * mib},
        {"Japanese 1.0, code found: it wins over the known table", "AXVJ", 4 * mib,
         {{0x1000, at_2_mib}}, 2 * mib},
        {"Japanese 1.0, no code: the known table stands", "AXVJ", 4 * mib, {}, 0x3D25C8},
        {"English 1.0 whose code was moved and points elsewhere: the code wins", "AXVE", 5 * mib,
         {{0x200000, at_2_mib}}, 2 * mib},
        {"German Ruby, no code: no table", "AXVD", 4 * mib, {}, std::nullopt},
        {"the code across a block boundary", "AXVD", 4 * mib, {{block - 10, at_2_mib}}, 2 * mib},
        {"the word across a block boundary", "AXVD", 4 * mib, {{2 * block - 26, at_2_mib}},
         2 * mib},
        {"the code and its word end the file", "AXVD", 4 * mib, {{4 * mib - 28, at_2_mib}},
         2 * mib},
        {"the word cut off by the end of the file", "AXVD", 4 * mib,
         {{4 * mib - 26, at_2_mib, 2}}, std::nullopt},
        {"a word below the cartridge", "AXVD", 4 * mib, {{0x1000, 0x07FFFFFF}}, std::nullopt},
        {"a word past the end of the file", "AXVD", 4 * mib,
         {{0x1000, cartridge_base + 4 * mib}}, std::nullopt},
        {"fewer than six bytes left", "AXVD", 4 * mib,
         {{0x1000, cartridge_base + 4 * mib - 5}}, std::nullopt},
        {"six bytes left are enough", "AXVD", 4 * mib, {{0x1000, cartridge_base + 4 * mib - 6}},
         4 * mib - 6},
        {"two copies: no telling which", "AXVD", 4 * mib,
         {{0x1000, at_2_mib}, {0x3000, at_2_mib + 16}}, std::nullopt},
        {"two copies of an English release: the known table stands", "AXVE", 5 * mib,
         {{0x1000, at_2_mib}, {0x3000, at_2_mib + 16}}, ruby_table},
        {"a copy whose word names nothing does not make two", "AXVD", 4 * mib,
         {{0x1000, 0}, {0x3000, at_2_mib}}, 2 * mib},
        {"another game is never searched", "BPRE", 4 * mib, {{0x1000, at_2_mib}}, std::nullopt},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::filesystem::path file = dir / "rom.gba";
        testing::make_rom(file, "POKEMON RUBY", c.code, 0, c.size);
        for (const Code& code : c.copies) testing::poke(file, code.at, code_bytes(code));
        Result<Header> header = identify_rom(file);
        ASSERT_TRUE(header.ok());
        EXPECT_EQ(header->table_offset, c.table);
    }
}

TEST(StarterCode, TheSearchReadsTheFileOnceFrontToBack) {
    TempDir dir;
    const std::filesystem::path file = dir / "rom.gba";
    testing::make_rom(file, "POKEMON SAPP", "AXPD", 0, 32 * mib);
    testing::poke(file, 31 * mib, code_bytes({31 * mib, cartridge_base + 0x400000}));
    testing::CountingFileSystem counted;
    Result<File> rom = File::open(file, OpenMode::read_only);
    ASSERT_TRUE(rom.ok());
    Result<std::optional<StarterCode>> found = find_starter_code(*rom, 32 * mib);
    ASSERT_TRUE(found.ok());
    EXPECT_EQ(*found, (StarterCode{31 * mib, 0x400000}));
    EXPECT_EQ(counted.bytes_read, 32 * mib);
}

TEST(StarterCode, AKnownEnglishReleaseIsConfirmedByOneWordWithoutASearch) {
    TempDir dir;
    const std::filesystem::path file = dir / "rom.gba";
    testing::make_rom(file, "POKEMON RUBY", "AXVE");
    testing::place_starter_code(file, ruby_function, ruby_table);
    testing::CountingFileSystem counted;
    Result<Header> header = identify_rom(file);
    ASSERT_TRUE(header.ok());
    EXPECT_EQ(header->table_offset, ruby_table);
    EXPECT_LE(counted.bytes_read, 64u);
}

TEST(StarterCode, NeitherFolderNorPipeNorDeviceIsRead) {
    TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    const std::filesystem::path special[] = {dir.path(), dir / "fifo", "/dev/zero", "/dev/null"};
    for (const std::filesystem::path& path : special) {
        SCOPED_TRACE(path);
        // A pipe without a writer would block the open, and a device never ends.
        for (OpenMode mode : {OpenMode::read_only, OpenMode::read_write}) {
            EXPECT_EQ(File::open(path, mode).failure(), Failure::open_failed);
        }
        EXPECT_EQ(identify_rom(path).failure(), Failure::open_failed);
        EXPECT_EQ(read_species_list(path).failure, Failure::open_failed);
    }
}

TEST(StarterCode, AFileShorterThanTheHeaderOrGoneHasNoTable) {
    TempDir dir;
    testing::write_bytes(dir / "short.gba", std::vector<std::uint8_t>(0xB0, 0));
    EXPECT_EQ(identify_rom(dir / "short.gba")->table_offset, std::nullopt);

    // Gone between the identification and the reading of the table.
    const std::filesystem::path file = dir / "rom.gba";
    testing::make_rom(file, "POKEMON RUBY", "AXVD", 0, 4 * mib);
    testing::poke(file, 0x1000, code_bytes({0x1000, cartridge_base + 2 * mib}));
    Result<Header> header = identify_rom(file);
    ASSERT_TRUE(header.ok());
    std::filesystem::remove(file);
    EXPECT_EQ(read_starters(file, header->table_offset).failure(), Failure::open_failed);
    EXPECT_EQ(write_starters(file, *header, {"1", "0", "2", "0", "3", "0"}).failure(),
              Failure::open_failed);
    EXPECT_FALSE(std::filesystem::exists(file));
}

}  // namespace
}  // namespace kestrivo::rom
