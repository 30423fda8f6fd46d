#include "rom/games/header.h"

#include <gtest/gtest.h>

#include "rom/games/identity.h"
#include "test_support.h"

namespace kestrivo::rom {
namespace {

using namespace std::string_literals;
using testing::TempDir;

Header header_of(const std::filesystem::path& file) {
    Result<File> rom = File::open(file, OpenMode::read_only);
    EXPECT_TRUE(rom.ok());
    Result<Header> header = read_header(*rom);
    EXPECT_TRUE(header.ok());
    return *header;
}

// The known release's table, which stands for Ruby and Sapphire where their code is not found.
std::optional<std::uint32_t> release_table(const Header& header) {
    const Build* build = known_build(header);
    if (build == nullptr || !game_of(header.game_code)->known_tables_stand) return std::nullopt;
    return build->table;
}

struct Case {
    const char* what;
    std::string title;
    std::string code;
    std::uint8_t version;
    std::string language;
    std::optional<std::uint32_t> offset;
};

TEST(ReadHeader, NamesTheLanguageAndChoosesTheTableOffset) {
    const Case cases[] = {
        {"Ruby, Japanese", "POKEMON RUBY", "AXVJ", 0, "Japanisch", 4007368},
        {"Sapphire, Japanese", "POKEMON SAPP", "AXPJ", 0, "Japanisch", 4007340},
        {"Ruby, English", "POKEMON RUBY", "AXVE", 0, "Englisch", 4159172},
        {"Sapphire, English", "POKEMON SAPP", "AXPE", 0, "Englisch", 4159260},
        // The title picks the game; the code only gives the language.
        {"Ruby title, Sapphire code", "POKEMON RUBY", "AXPE", 0, "Englisch", 4159172},
        // Later English revisions keep the table elsewhere.
        {"Ruby 1.1", "POKEMON RUBY", "AXVE", 1, "Englisch", 0x3F76E0},
        {"Ruby 1.2", "POKEMON RUBY", "AXVE", 2, "Englisch", 0x3F76E0},
        {"Sapphire 1.1", "POKEMON SAPP", "AXPE", 1, "Englisch", 0x3F773C},
        {"Sapphire 1.2", "POKEMON SAPP", "AXPE", 2, "Englisch", 0x3F773C},
        {"Japanese revision 1 is not known", "POKEMON RUBY", "AXVJ", 1, "Japanisch", {}},
        {"no English revision 3", "POKEMON SAPP", "AXPE", 3, "Englisch", {}},
        // Every language of Ruby and Sapphire is named; without the game's code found, only the
        // releases above have a table.
        {"German Ruby", "POKEMON RUBY", "AXVD", 0, "Deutsch", {}},
        {"French Sapphire", "POKEMON SAPP", "AXPF", 1, "Französisch", {}},
        {"Italian Ruby", "POKEMON RUBY", "AXVI", 0, "Italienisch", {}},
        {"Spanish Sapphire", "POKEMON SAPP", "AXPS", 0, "Spanisch", {}},
        {"unknown language letter", "POKEMON RUBY", "AXVX", 0, "AXVX", {}},
        {"another game code stays as read", "POKEMON RUBY", "AGSE", 0, "AGSE", {}},
        // FireRed and LeafGreen are named in every language; they keep no table.
        {"FireRed, English", "POKEMON FIRE", "BPRE", 1, "Englisch", {}},
        {"LeafGreen, Japanese", "POKEMON LEAF", "BPGJ", 0, "Japanisch", {}},
        {"FireRed, German", "POKEMON FIRE", "BPRD", 0, "Deutsch", {}},
        {"LeafGreen, Spanish", "POKEMON LEAF", "BPGS", 0, "Spanisch", {}},
        // Emerald is named, but a Ruby title does not give it Ruby's known table.
        {"Emerald code under a Ruby title", "POKEMON RUBY", "BPEE", 0, "Englisch", {}},
        {"a language letter alone is no game", "POKEMON RUBY", "ABCD", 0, "ABCD", {}},
        {"comparison is case-sensitive", "Pokemon Ruby", "AXVE", 0, "Englisch", {}},
        {"zero-padded title", "POKEMON\0\0\0\0\0"s, "AXVE", 0, "Englisch", {}},
        {"title with a blank", "POKEMON RUB ", "AXVE", 0, "Englisch", {}},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::make_rom(dir / "rom.gba", c.title, c.code, c.version, 4096);
        Header header = header_of(dir / "rom.gba");
        EXPECT_EQ(header.title, c.title);
        EXPECT_EQ(header.language, c.language);
        EXPECT_EQ(release_table(header), c.offset);
    }
}

TEST(ReadHeader, KeepsZeroBytesAndHighBytesAsStored) {
    TempDir dir;
    testing::make_rom(dir / "rom.gba", "RUBY\0\xE9\xFF"s, "AX\0\x80"s, 0, 4096);
    Header header = header_of(dir / "rom.gba");
    EXPECT_EQ(header.title, "RUBY\0\xE9\xFF\0\0\0\0\0"s);
    EXPECT_EQ(header.title.size(), 12u);
    EXPECT_EQ(header.language, "AX\0\x80"s);
    // As text, each byte is one character and a zero byte stays one; 0xE9 is é in Windows-1252.
    if (testing::ansi_code_page() == 1252) {
        EXPECT_EQ(header_text(header.title), "RUBY\0é\xC3\xBF\0\0\0\0\0"s);
        EXPECT_EQ(language_text(header), "AX\0\xE2\x82\xAC"s);
    }
    EXPECT_EQ(language_text(Header{"", "AXVF", "Französisch", 0}), "Französisch");
}

TEST(ReadHeader, AFileWithoutTheHeadersFixedValueIsNoRom) {
    TempDir dir;
    // Ruby's header, cut off at `size`, with or without the 0x96 that every header holds at 0xB2.
    struct Cut {
        const char* what;
        std::size_t size;
        bool fixed_value;
        bool rom;
    };
    const Cut cases[] = {
        {"an empty file", 0, false, false},
        {"a file ending before the title", 100, false, false},
        {"a file ending in the game code", 0xAE, false, false},
        {"a whole header without its fixed value", 0x200, false, false},
        {"a file ending after the fixed value, before the version", 0xB3, true, true},
        {"a whole header", 0x200, true, true},
    };
    for (const Cut& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> bytes(std::max<std::size_t>(c.size, 0xC0), 0);
        const std::string stored = "POKEMON RUBYAXVE";
        std::copy(stored.begin(), stored.end(), bytes.begin() + title_offset);
        bytes[version_offset] = 1;
        if (c.fixed_value) bytes[fixed_value_offset] = fixed_value;
        bytes.resize(c.size);
        testing::write_bytes(dir / "file.gba", bytes);
        Result<File> file = File::open(dir / "file.gba", OpenMode::read_only);
        ASSERT_TRUE(file.ok());
        const Result<Header> header = read_header(*file);
        ASSERT_EQ(header.ok(), c.rom);
        if (!c.rom) {
            EXPECT_EQ(header.failure(), Failure::not_a_rom);
            EXPECT_EQ(identify_rom(dir / "file.gba").failure(), Failure::not_a_rom);
            continue;
        }
        EXPECT_EQ(header->title, "POKEMON RUBY");
        EXPECT_EQ(header->language, "Englisch");
        // Past the end of a short file the version reads as zero.
        EXPECT_EQ(header->version, c.size > version_offset ? 1 : 0);
    }
}

}  // namespace
}  // namespace kestrivo::rom
