/*
 * Builds the dialog that chooses the rules for drawing random starters. Its controls come from a
 * table that build_controls places; the lists are filled from arrays of entries that map each row
 * to a rom rule. rules() reads the chosen entries and boxes back into a rom::DrawRules. take_seed
 * supplies a seed when the box is empty and then parses the box. The single type list is enabled
 * only while the types rule is "same", and set_type_names refills it while keeping the chosen type
 * where it can.
 */
#include "gui/random_starters_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <array>

#include "gui/controls.h"

namespace kestrivo::windows {

namespace {

// Both sizes are in twips; pixels() divides by 15, which gives a client area of 361 x 245 pixels.
constexpr int client_width = 5415;   // twips
constexpr int client_height = 3675;  // twips

// Parents come before their children; later rows lie above earlier ones. The page and
// kestrivo-cli name the rules in the same words.
constexpr std::array random_starters_controls{
    // clang-format off
//             name                kind             parent            left   top width height text                                           look, at start
    ControlRow{"Label1",           Kind::label,     "RandomStarters",  120,  300, 1095,  255, "Arten:",                                      right_aligned},
    ControlRow{"cboSpecies",       Kind::combo_box, "RandomStarters", 1320,  240, 3975,  315, ""},
    ControlRow{"chkNoLegendaries", Kind::check_box, "RandomStarters", 1320,  660, 3975,  255, "Keine legendären Pokémon"},
    ControlRow{"Label2",           Kind::label,     "RandomStarters",  120, 1080, 1095,  255, "Typen:",                                      right_aligned},
    ControlRow{"cboTypes",         Kind::combo_box, "RandomStarters", 1320, 1020, 3975,  315, ""},
    ControlRow{"Label3",           Kind::label,     "RandomStarters",  120, 1500, 1095,  255, "Typ:",                                        right_aligned},
    ControlRow{"cboType",          Kind::combo_box, "RandomStarters", 1320, 1440, 1815,  315, "",                                            plain, Start::disabled},
    ControlRow{"chkNoDualTypes",   Kind::check_box, "RandomStarters", 1320, 1860, 3975,  255, "Keine Doppeltypen"},
    ControlRow{"chkBalanced",      Kind::check_box, "RandomStarters", 1320, 2160, 3975,  255, "Ausgeglichen: Basiswerte innerhalb von 10 %"},
    ControlRow{"Label4",           Kind::label,     "RandomStarters",  120, 2640, 1095,  255, "Startwert:",                                  right_aligned},
    ControlRow{"txtSeed",          Kind::text_box,  "RandomStarters", 1320, 2580, 1455,  285, ""},
    ControlRow{"Label5",           Kind::label,     "RandomStarters", 2880, 2640, 2415,  255, "leer: ein neuer wird gezogen"},
    ControlRow{"cmdOK",            Kind::button,    "RandomStarters", 2655, 3180, 1260,  345, "OK"},
    ControlRow{"cmdCancel",        Kind::button,    "RandomStarters", 4035, 3180, 1260,  345, "Abbrechen"},
    // clang-format on
};

// An entry of a list of rules, with the rule it stands for.
template <class Rule>
struct Entry {
    // The text is UTF-8 and is converted with fromUtf8 when it is added, so umlauts and é survive.
    const char* text;
    Rule rule;
};
// The rows of a list follow this array's order, because chosen_rule uses the list's current row as
// an index into the same array.
constexpr std::array species_entries{
    Entry<rom::SpeciesRule>{"Alle Arten", rom::SpeciesRule::all},
    Entry<rom::SpeciesRule>{"Nur Grundformen", rom::SpeciesRule::first_forms},
    Entry<rom::SpeciesRule>{"Grundformen, die sich entwickeln", rom::SpeciesRule::evolving},
    Entry<rom::SpeciesRule>{"Grundformen mit zwei Entwicklungen", rom::SpeciesRule::three_forms},
};
// At first: a line of three, as the retail starters.
constexpr int default_species_entry = 3;
constexpr std::array types_entries{
    Entry<rom::TypeRule>{"Beliebige Typen", rom::TypeRule::any},
    Entry<rom::TypeRule>{"Feuer, Wasser, Pflanze", rom::TypeRule::fire_water_grass},
    Entry<rom::TypeRule>{"Ein Typenkreis", rom::TypeRule::circle},
    Entry<rom::TypeRule>{"Drei verschiedene Typen", rom::TypeRule::different},
    Entry<rom::TypeRule>{"Ein Typ für alle drei", rom::TypeRule::same},
};

template <class Rule, std::size_t n>
void add_entries(QComboBox* list, const std::array<Entry<Rule>, n>& entries) {
    for (const Entry<Rule>& entry : entries) list->addItem(QString::fromUtf8(entry.text));
}

// The rule of the entry chosen; the list always has one chosen.
template <class Rule, std::size_t n>
Rule chosen_rule(const QComboBox* list, const std::array<Entry<Rule>, n>& entries) {
    // The list's current row indexes the array that filled that list, so the row and the array
    // position must match.
    return entries[static_cast<std::size_t>(list->currentIndex())].rule;
}

// The type list's first entry: the draw chooses the type.
const QString drawn_type = QStringLiteral("Zufällig");

// Looks up the check box by its object name from the control table.
bool is_checked(const QObject* dialog, const char* name) {
    return control<QCheckBox>(dialog, name)->isChecked();
}

// Digits only, at most 4294967295; no sign, no blanks.
std::optional<std::uint32_t> parse_seed(const QString& text) {
    // At most 10 digits: 4294967295 has 10, and 10 digits (at most 9999999999) cannot overflow the
    // 64-bit sum.
    if (text.isEmpty() || text.size() > 10) return std::nullopt;
    std::uint64_t value = 0;
    for (const QChar c : text) {
        // Only ASCII 0 to 9 are accepted, so a sign, a blank or any other digit form rejects the
        // whole text.
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c.unicode() - u'0');
    }
    // For example, "4294967296" parses to 2^32 and is rejected here.
    if (value > 0xFFFFFFFFu) return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

}  // namespace

RandomStartersDialog::RandomStartersDialog(QWidget* parent) : QDialog(parent) {
    make_fixed_window(this, "RandomStarters", "Zufällige Starter", ":/pictures/kestrivo.ico");
    // A dialog of its owner: it stays above the main window and has no button of its own in the
    // taskbar.
    setWindowFlags(windowFlags() | Qt::Dialog);
    // With a fixed size, the window cannot be resized.
    setFixedSize(pixels(client_width), pixels(client_height));
    build_controls(this, "RandomStarters", random_starters_controls);

    cboSpecies_ = control<QComboBox>(this, "cboSpecies");
    add_entries(cboSpecies_, species_entries);
    // Row 3 is the fourth species entry, "Grundformen mit zwei Entwicklungen".
    cboSpecies_->setCurrentIndex(default_species_entry);
    cboTypes_ = control<QComboBox>(this, "cboTypes");
    add_entries(cboTypes_, types_entries);
    cboType_ = control<QComboBox>(this, "cboType");
    // Data -1 marks the drawn entry; rules() then leaves same_type as DrawRules sets it.
    cboType_->addItem(drawn_type, -1);
    control<QCheckBox>(this, "chkNoLegendaries")->setChecked(true);
    txtSeed_ = control<QLineEdit>(this, "txtSeed");
    auto* ok = control<QPushButton>(this, "cmdOK");
    // As the default button, OK is pressed by Enter anywhere in the dialog.
    ok->setDefault(true);

    connect(ok, &QPushButton::clicked, this, &RandomStartersDialog::draw);
    connect(control<QPushButton>(this, "cmdCancel"), &QPushButton::clicked, this, &QDialog::reject);
    // The type list belongs to its entry of the types' rules.
    connect(cboTypes_, &QComboBox::currentIndexChanged, this, [this] {
        // This is connected after the lists are filled, so it is not called during construction;
        // until then cboType keeps the disabled state it has from the table.
        cboType_->setEnabled(chosen_rule(cboTypes_, types_entries) == rom::TypeRule::same);
    });
}

void RandomStartersDialog::set_type_names(const QStringList& names) {
    // The type number of the current entry, or -1 for the drawn entry, is read before clear()
    // discards it.
    const int chosen = cboType_->currentData().toInt();
    cboType_->clear();
    cboType_->addItem(drawn_type, -1);
    for (int type = 0; type < names.size(); ++type) cboType_->addItem(names[type], type);
    // If the chosen type is not among the new names, findData gives -1 and the list falls back to
    // row 0, the drawn entry. For example, with type 7 chosen and only 5 names, the result is row
    // 0.
    cboType_->setCurrentIndex(std::max(cboType_->findData(chosen), 0));
}

rom::DrawRules RandomStartersDialog::rules() const {
    rom::DrawRules rules;
    rules.species = chosen_rule(cboSpecies_, species_entries);
    rules.no_legendaries = is_checked(this, "chkNoLegendaries");
    rules.types = chosen_rule(cboTypes_, types_entries);
    // same_type is set only when the rule is "same" and a real type, data 0 or more, is chosen.
    if (rules.types == rom::TypeRule::same && cboType_->currentData().toInt() >= 0) {
        rules.same_type = static_cast<std::uint8_t>(cboType_->currentData().toInt());
    }
    rules.no_dual_types = is_checked(this, "chkNoDualTypes");
    rules.balanced = is_checked(this, "chkBalanced");
    return rules;
}

std::optional<std::uint32_t> RandomStartersDialog::take_seed() {
    // A fresh seed is written into the box, where it stays visible and is parsed exactly like a
    // typed one.
    if (txtSeed_->text().isEmpty()) txtSeed_->setText(QString::number(rom::random_seed()));
    // Text that is not a valid seed gives nullopt and is left in the box as it was typed.
    return parse_seed(txtSeed_->text());
}

}  // namespace kestrivo::windows
