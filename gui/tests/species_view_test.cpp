// The ROM's own names in the lists and the pictures of the chosen species.
#include <QComboBox>
#include <QImage>

#include "form1_fixture.h"
#include "species_art.h"

namespace kestrivo::windows {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint64_t picture_data = 0x300000;

// A ROM of English Ruby 1.0's build whose own code names `names` (value k the k-th) and the
// pictures of the species of `pictured` (each drawn from its low byte as seed). Its starters are
// 1, 2 and 3, its first battle's species 286.
class SpeciesView : public Form1Test {
  protected:
    std::filesystem::path rom_with(std::string_view code, const std::vector<Bytes>& names,
                                   std::initializer_list<std::uint16_t> pictured = {}) {
        const auto file =
            rom("species.gba", "POKEMON RUBY", code, ruby_e_table, {1, 0, 2, 0, 3, 0});
        testing::place_retail_code(file, testing::ruby_1_0);
        testing::SpeciesCode species = testing::ruby_1_0_species;
        species.count = static_cast<std::uint16_t>(names.size());
        testing::place_species_code(file, species);
        testing::place_names(file, species.names, names);
        std::uint64_t data = picture_data;
        for (std::uint16_t value : pictured) {
            data = testing::place_picture(file, species, value, static_cast<std::uint8_t>(value),
                                          data);
        }
        return file;
    }

    // The names "NAME0", "NAME1", ... in the game's characters.
    static std::vector<Bytes> numbered(int count) {
        std::vector<Bytes> names;
        for (int k = 0; k < count; ++k)
            names.push_back(testing::game_text("NAME" + std::to_string(k)));
        return names;
    }

    QStringList items(int slot) const {
        QStringList texts;
        for (int k = 0; k < list(slot)->count(); ++k) texts << list(slot)->item(k)->text();
        return texts;
    }

    QComboBox* combo() const { return form->findChild<QComboBox*>(QStringLiteral("Combo1")); }

    // What the window shows where the picture box lies, as drawn on the screen.
    QImage shown(const char* box) const {
        form->show();
        const auto* widget = form->findChild<QWidget*>(QString::fromLatin1(box));
        return form->centralWidget()
            ->grab(widget->geometry())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }

    // The window's own background where nothing is drawn over it.
    QRgb background() const {
        return form->centralWidget()->grab(QRect(0, 0, 1, 1)).toImage().pixel(0, 0);
    }

    // Whether the box shows exactly the picture drawn from `seed`, the window behind its
    // transparent pixels.
    ::testing::AssertionResult shows_picture(const char* box, std::uint8_t seed) const {
        const QImage image = shown(box);
        const rom::Picture expected = testing::expected_picture(seed);
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                const std::uint8_t* rgba = &expected.rgba[static_cast<std::size_t>(y * 64 + x) * 4];
                const QRgb want = rgba[3] == 0 ? background() : qRgb(rgba[0], rgba[1], rgba[2]);
                if ((image.pixel(x, y) | 0xFF000000) != (want | 0xFF000000)) {
                    return ::testing::AssertionFailure() << box << " differs at " << x << ", " << y;
                }
            }
        }
        return ::testing::AssertionSuccess();
    }

    ::testing::AssertionResult is_empty(const char* box) const {
        const QImage image = shown(box);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if ((image.pixel(x, y) | 0xFF000000) != (background() | 0xFF000000)) {
                    return ::testing::AssertionFailure()
                           << box << " is drawn at " << x << ", " << y;
                }
            }
        }
        return ::testing::AssertionSuccess();
    }
};

TEST_F(SpeciesView, ListsShowTheRomsNamesInListOrderOnePerSpecies) {
    open(rom_with("AXVE", numbered(300)));
    QStringList expected;
    for (int value = 0; value < 300; ++value) {
        if (value != 256) expected << QStringLiteral("NAME%1").arg(value);  // 256 has no position
    }
    for (int slot = 1; slot <= 3; ++slot) EXPECT_EQ(items(slot), expected) << slot;
    EXPECT_EQ(positions(), std::vector<int>({1, 2, 3}));
    // Position 256 is value 257, and selecting it writes value 257.
    list(1)->set_position(256);
    EXPECT_EQ(list(1)->item(256)->text(), "NAME257");
    EXPECT_EQ(fields().mid(0, 2), QStringList({"1", "1"}));
    EXPECT_EQ(combo()->count(), 299);
    EXPECT_EQ(combo()->currentText(), "NAME286");  // at position 285
}

TEST_F(SpeciesView, NamesShowAsTheGameWritesThemInItsCharacterSet) {
    struct Case {
        const char* code;
        Bytes name;
        QString shown;
    };
    const Case cases[] = {
        // KNÖSPE♀ in the Western set
        {"AXVD", {0xC5, 0xC8, 0xF2, 0xCD, 0xCA, 0xBF, 0xB6, 0xFF}, QStringLiteral("KNÖSPE♀")},
        // アイウ in the Japanese set, the same bytes being Latin letters elsewhere
        {"AXVJ", {0x51, 0x52, 0x53, 0xFF}, QStringLiteral("アイウ")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        std::vector<Bytes> names = numbered(4);
        names[2] = c.name;
        open(rom_with(c.code, names));
        EXPECT_EQ(list(2)->item(2)->text(), c.shown);
        EXPECT_EQ(list(2)->position(), 2);
    }
}

TEST_F(SpeciesView, WithoutANameTableTheSpeciesFileNamesThem) {
    open(rom("plain.gba", "POKEMON RUBY", "AXVE", ruby_e_table, {1, 0, 2, 0, 3, 0}));
    ASSERT_EQ(list(1)->count(), species_count);
    EXPECT_EQ(list(1)->item(300)->text(), "S300");
    EXPECT_EQ(list(3)->item(list(3)->position())->text(), "S3");
    // A ROM of its own next: its names replace the file's.
    open(rom_with("AXVE", numbered(10)));
    EXPECT_EQ(list(1)->count(), 10);
    EXPECT_EQ(list(3)->item(list(3)->position())->text(), "NAME3");
}

TEST_F(SpeciesView, EachSlotShowsThePictureOfItsChosenSpeciesAtOnce) {
    open(rom_with("AXVE", numbered(300), {1, 2, 3, 5, 257}));
    EXPECT_TRUE(shows_picture("Image1", 1));
    EXPECT_TRUE(shows_picture("Image2", 2));
    EXPECT_TRUE(shows_picture("Image3", 3));
    EXPECT_TRUE(is_empty("Image4")) << "species 286 has no picture";

    list(2)->set_position(5);
    EXPECT_TRUE(shows_picture("Image2", 5));
    list(2)->set_position(256);               // value 257
    EXPECT_TRUE(shows_picture("Image2", 1));  // 257's seed is its low byte
    list(2)->set_position(4);                 // no picture in the ROM
    EXPECT_TRUE(is_empty("Image2"));
    list(2)->set_position(0);  // value 0 is no species
    EXPECT_TRUE(is_empty("Image2"));
    EXPECT_TRUE(shows_picture("Image1", 1)) << "the other slots stay";

    combo()->setCurrentIndex(3);
    EXPECT_TRUE(shows_picture("Image4", 3));
    combo()->setCurrentIndex(4);
    EXPECT_TRUE(is_empty("Image4"));
}

TEST_F(SpeciesView, ARomWithoutPicturesLeavesEveryPlaceEmpty) {
    open(rom_with("AXVE", numbered(300), {1, 2, 3}));
    ASSERT_TRUE(shows_picture("Image1", 1));
    open(rom("plain.gba", "POKEMON RUBY", "AXVE", ruby_e_table, {1, 0, 2, 0, 3, 0}));
    EXPECT_EQ(positions(), std::vector<int>({1, 2, 3}));
    for (const char* box : {"Image1", "Image2", "Image3", "Image4"}) EXPECT_TRUE(is_empty(box));
}

}  // namespace
}  // namespace kestrivo::windows
