// "Zufällige Starter…": the dialog's rules and seed, and the draw in the lists.
#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <variant>

#include "form1_fixture.h"
#include "gui/random_starters_dialog.h"
#include "rom/files/file.h"
#include "rom/games/games.h"
#include "rom/species/draw.h"
#include "rom/species/slot_rule.h"
#include "rom/species/species_data.h"

namespace kestrivo::windows {
namespace {

TEST_F(Form1Test, RandomStartersFillTheListsAsDrawnAndARefusalChangesNothing) {
    EXPECT_FALSE(action("random_starters")->isEnabled()) << "no ROM yet";

    // Ruby 1.0's build with its species' names, base stats, type names and chart.
    const auto file = rom("species.gba", "POKEMON RUBY", "AXVE", ruby_e_table, {1, 0, 2, 0, 3, 0});
    testing::place_retail_code(file, testing::ruby_1_0);
    testing::place_species(file, testing::ruby_1_0_species);
    const std::vector<std::uint8_t> bytes = testing::read_bytes(file);
    open(file);
    ASSERT_TRUE(action("random_starters")->isEnabled());

    // What the draw itself gives for the file's species data.
    auto draw = [&](const rom::DrawRules& rules, std::uint32_t seed) {
        rom::Result<rom::File> rom_file = rom::File::open(file, rom::OpenMode::read_only);
        const rom::Result<rom::Identity> identity = rom::identify(*rom_file);
        const rom::Result<rom::SpeciesData> data = rom::read_species_data(*rom_file, *identity);
        return rom::draw_starters(*data, rules, seed, *rom::game_of("AXVE"));
    };
    auto button = [&](const char* name) {
        return form->findChild<QAbstractButton*>(QString::fromLatin1(name));
    };
    // Picks the entry of that text in the list of that name.
    auto choose = [&](const char* list, const QString& entry) {
        auto* box = form->findChild<QComboBox*>(QString::fromLatin1(list));
        ASSERT_GE(box->findText(entry), 0) << entry.toStdString();
        box->setCurrentIndex(box->findText(entry));
    };

    action("random_starters")->trigger();
    auto* random = form->findChild<RandomStartersDialog*>();
    ASSERT_NE(random, nullptr);
    EXPECT_TRUE(random->isVisible());
    choose("cboSpecies", "Alle Arten");
    choose("cboTypes", "Feuer, Wasser, Pflanze");
    button("chkNoDualTypes")->click();
    random->findChild<QLineEdit*>("txtSeed")->setText("12345");
    button("cmdOK")->click();

    // No legendaries is chosen at first.
    const rom::DrawRules rules{.species = rom::SpeciesRule::all,
                               .no_legendaries = true,
                               .types = rom::TypeRule::fire_water_grass,
                               .no_dual_types = true};
    const auto drawn = draw(rules, 12345);
    ASSERT_TRUE(std::holds_alternative<rom::Starters>(drawn));
    // Species 1, of two types, cannot be among them: the lists did move.
    std::vector<int> expected;
    QStringList slot_fields;
    for (std::uint16_t species : std::get<rom::Starters>(drawn)) {
        expected.push_back(static_cast<int>(*rom::position_of_species(species)));
        const rom::SlotTexts texts =
            rom::texts_from_position(static_cast<std::int16_t>(expected.back()));
        slot_fields << QString::fromStdString(texts.low) << QString::fromStdString(texts.high);
    }
    EXPECT_EQ(positions(), expected);
    EXPECT_EQ(fields(), slot_fields) << "as if the user had chosen them";
    EXPECT_TRUE(warnings->texts.isEmpty());
    EXPECT_FALSE(random->isVisible());
    EXPECT_EQ(testing::read_bytes(file), bytes) << "nothing is written before a save";

    // The rules of the last draw are still chosen. Without dual types, type 9 (???) leaves only
    // species 171.
    action("random_starters")->trigger();
    EXPECT_EQ(random->rules(), rules);
    choose("cboTypes", QStringLiteral("Ein Typ für alle drei"));
    choose("cboType", "???");
    button("cmdOK")->click();

    rom::DrawRules same = rules;
    same.types = rom::TypeRule::same;
    same.same_type = 9;
    const auto refused = draw(same, 12345);
    ASSERT_TRUE(std::holds_alternative<rom::DrawRefusal>(refused));
    EXPECT_EQ(warnings->texts,
              QStringList{QString::fromStdString(std::get<rom::DrawRefusal>(refused).message)});
    EXPECT_EQ(positions(), expected);
    EXPECT_TRUE(random->isVisible());
    EXPECT_EQ(testing::read_bytes(file), bytes);
}

}  // namespace
}  // namespace kestrivo::windows
