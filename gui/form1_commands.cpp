// The commands of the File menu: open, save and the random starters.
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <variant>

#include "gui/form1.h"
#include "gui/list_box.h"
#include "gui/random_starters_dialog.h"
#include "gui/starter_texts.h"
#include "rom/files/file.h"
#include "rom/games/games.h"
#include "rom/games/header.h"
#include "rom/games/identity.h"
#include "rom/games/species_data_code.h"
#include "rom/species/draw.h"
#include "rom/species/slot_rule.h"
#include "rom/species/species_file.h"

namespace kestrivo::windows {

namespace {

const QString open_title = QStringLiteral("ROM Öffnen");
const QString save_title = QStringLiteral("ROM Speichern");
const QString nothing_saved = QStringLiteral("Es wurde nichts gespeichert.");
const QString open_again = QStringLiteral("Bitte die ROM neu öffnen.");
const QString other_rom = QStringLiteral(
    "Die zuletzt gewählte Datei wurde nicht geladen; die angezeigten Starter gehören zu einer "
    "anderen Datei.");
const QString saved_but = QStringLiteral("Die ROM wurde gespeichert.");
const QString message_left =
    QStringLiteral("Professor Eichs Worte zu Ball %1 bleiben, wie sie sind: %2");
const QString random_title = QStringLiteral("Zufällige Starter");
const QString no_seed = QStringLiteral(
    "Der Startwert ist eine Zahl von 0 bis 4294967295. Bleibt das Feld leer, wird ein neuer "
    "gezogen.");
const QString not_listed =
    QStringLiteral("Die gezogene Art %1 steht nicht in den Listen; es wurde nichts geändert.");

std::filesystem::path file_path(const QString& path) {
    return std::filesystem::path(path.toStdU16String());
}

// UTF-8 text of the core as it is, zero characters included.
QString from_utf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// What the ROM at the path says of its species; the file is open only while it is read.
rom::Result<rom::SpeciesData> read_species(const QString& path, const rom::Identity& identity) {
    rom::Result<rom::File> rom_file = rom::File::open(file_path(path), rom::OpenMode::read_only);
    if (!rom_file) return rom_file.failure();
    return rom::read_species_data(*rom_file, identity);
}

// The types by number as the ROM names them; their numbers where its type names were not found.
QStringList type_names(const rom::SpeciesData& data) {
    QStringList names;
    if (data.type_names) {
        for (const std::string& name : *data.type_names) names << from_utf8(name);
    } else {
        for (std::size_t type = 0; type < rom::type_count; ++type) names << QString::number(type);
    }
    return names;
}

}  // namespace

void Form1::load_rom_click() {
    // One catch-all: whatever fails ends the command at once and quietly. What it did stays done,
    // and every file it opened is closed as its owner goes out of scope.
    try {
        open_rom(true);
    } catch (...) {
    }
}

void Form1::open_path(const QString& path) {
    CommonDialog1_->set_path(path);
    try {
        open_rom(false);
    } catch (...) {
    }
}

// Asks for the ROM in the dialog, or else takes the path that the dialog holds.
void Form1::open_rom(bool ask) {
    const std::array<ListBox*, 3> lists{ui_.List1, ui_.List2, ui_.List3};

    ui_.Label2->setText(QStringLiteral("Keins"));
    ui_.Label7->clear();

    if (ask) CommonDialog1_->exec();
    const QString path = CommonDialog1_->path();

    // Only read here: a ROM that may not be written is still shown, and no file is created.
    rom::Result<rom::File> rom_file = rom::File::open(file_path(path), rom::OpenMode::read_only);
    if (!rom_file) return;
    shown_rom_ = path;
    shown_.reset();
    shown_level_.reset();
    shown_opponent_ = -1;
    shown_opponent_level_.reset();
    shown_item_ = -1;
    species_data_.reset();

    for (ListBox* list : lists) list->setEnabled(true);
    for (ListBox* list : lists) list->clear();
    // The level field belongs to the ROM shown: empty and closed until this one's level is read.
    ui_.Text8->clear();
    ui_.Text8->setEnabled(false);
    ui_.Combo1->clear();
    ui_.Combo1->setEnabled(false);
    ui_.Text9->clear();
    ui_.Text9->setEnabled(false);
    ui_.Combo2->clear();
    ui_.Combo2->setEnabled(false);
    show_why_no_first_battle({});
    ui_.rival->setEnabled(false);
    ui_.oak->setEnabled(false);
    ui_.random_starters->setEnabled(false);
    ui_.Label2->clear();
    ui_.Label7->clear();

    rom::Result<rom::Identity> identity = rom::identify(*rom_file);
    if (!identity) {
        // A file that is no ROM at all is said to be none, and nothing of it can be chosen or
        // saved; any other failure ends the open quietly.
        if (identity.failure() == rom::Failure::not_a_rom) {
            for (ListBox* list : lists) list->setEnabled(false);
            ui_.save_rom->setEnabled(false);
            warnings_->warn(this, open_title, from_utf8(rom::german_reason(identity.failure())));
        }
        return;
    }
    show_header(*identity);

    ui_.save_rom->setEnabled(true);
    for (QLineEdit* field : starter_fields()) field->clear();
    if (!rom_file->close()) return;

    // The ROM's own names where its name table was found, as the game writes them; pokemon.ini
    // only for a ROM without one.
    const rom::SpeciesList species = shown_->names
                                         ? rom::SpeciesList{shown_->names->list(), std::nullopt}
                                         : rom::read_species_list(species_file_);
    QStringList names;
    names.reserve(static_cast<qsizetype>(species.names.size()));
    for (const std::string& name : species.names) names << QString::fromStdString(name);
    for (ListBox* list : lists) list->addItems(names);
    if (species.failure) return;

    const rom::Result<rom::StarterValues> values = read_starters(file_path(path), shown_->places);
    if (!values) return;
    // Each slot's high-byte field, set after its low-byte field, selects the stored species.
    const TableTexts table = table_texts(values->starters);
    const std::array<QLineEdit*, 6> fields = starter_fields();
    for (std::size_t k = 0; k < fields.size(); ++k) {
        fields[k]->setText(QString::fromStdString(table[k]));
    }

    if (values->level) {
        shown_level_ = QString::number(*values->level);
        ui_.Text8->setText(*shown_level_);
        ui_.Text8->setEnabled(true);
    }
    if (values->opponent && values->opponent_level) {
        ui_.Combo1->addItems(names);
        // A species without a position shows none, and stays as it is unless the user picks one.
        shown_opponent_ = opponent_position(*values->opponent).value_or(-1);
        if (shown_opponent_ >= ui_.Combo1->count()) shown_opponent_ = -1;
        ui_.Combo1->setCurrentIndex(shown_opponent_);
        ui_.Combo1->setEnabled(true);
        shown_opponent_level_ = QString::number(*values->opponent_level);
        ui_.Text9->setText(*shown_opponent_level_);
        ui_.Text9->setEnabled(true);
    }
    const std::vector<std::string> items = rom::item_list(*shown_);
    if (values->item && !items.empty()) {
        for (const std::string& item : items) ui_.Combo2->addItem(from_utf8(item));
        // An item past the game's count shows none, and stays unless the user picks one.
        shown_item_ = std::size_t{*values->item} < items.size() ? int{*values->item} : -1;
        ui_.Combo2->setCurrentIndex(shown_item_);
        ui_.Combo2->setEnabled(true);
    }
}

void Form1::show_header(const rom::Identity& rom) {
    ui_.Label2->setText(from_utf8(rom::header_text(rom.header.title)));
    ui_.Label7->setText(from_utf8(rom::language_text(rom.header)));
    // The user's choice stays checked or not from one ROM to the next.
    ui_.rival->setEnabled(!rom.rival.places.empty());
    // Only FireRed and LeafGreen have Professor Oak speak at the balls; where his words are not
    // found, the save says so.
    ui_.oak->setEnabled(rom.places.starters_in_scripts);
    ui_.random_starters->setEnabled(rom::starter_offsets(rom.places).has_value());
    show_why_no_first_battle(rom.places.first_battle
                                 ? QString()
                                 : from_utf8(rom::german_reason(rom::no_first_battle(rom.header))));
    // A ROM without a table shows none: reading and saving then use no offset at all, never the
    // one an earlier ROM left there.
    if (rom.places.table_offset) {
        ui_.Text7->setText(QString::number(*rom.places.table_offset));
    } else {
        ui_.Text7->clear();
    }
    shown_ = rom;
}

// The first battle's closed controls say why on hovering: the game has no wild first battle, or
// it was not found.
void Form1::show_why_no_first_battle(const QString& why) {
    ui_.Combo1->setToolTip(why);
    ui_.Text9->setToolTip(why);
}

void Form1::save_rom_click() {
    const QString path = CommonDialog1_->path();
    // After an open that could not open the chosen file, the starters shown are another file's.
    if (shown_rom_ != path) return refuse_save(other_rom);

    ChosenTexts chosen;
    const std::array<QLineEdit*, 6> fields = starter_fields();
    for (std::size_t k = 0; k < fields.size(); ++k) {
        chosen.table[k] = fields[k]->text().toStdString();
    }
    // The level goes along only where this ROM's level byte was shown and the user changed it:
    // a stored level the game does not know (a hack's 0 or 200) stays as it is.
    if (ui_.Text8->isEnabled() && ui_.Text8->text() != shown_level_) {
        chosen.level = ui_.Text8->text().toStdString();
    }
    // The first battle alike: an opponent the user did not change is not written at all.
    if (ui_.Combo1->isEnabled() && ui_.Combo1->currentIndex() != shown_opponent_ &&
        ui_.Combo1->currentIndex() >= 0) {
        chosen.opponent = opponent_species(ui_.Combo1->currentIndex());
    }
    if (ui_.Text9->isEnabled() && ui_.Text9->text() != shown_opponent_level_) {
        chosen.opponent_level = ui_.Text9->text().toStdString();
    }
    if (ui_.Combo2->isEnabled() && ui_.Combo2->currentIndex() != shown_item_ &&
        ui_.Combo2->currentIndex() >= 0) {
        chosen.item = static_cast<std::uint16_t>(ui_.Combo2->currentIndex());
    }
    // Without a header read, there is no table to write: the save is refused for that reason.
    const rom::Following following{.rival = ui_.rival->isEnabled() && ui_.rival->isChecked(),
                                   .messages = ui_.oak->isEnabled() && ui_.oak->isChecked()};
    const rom::Result<std::vector<rom::MessageLeft>> written =
        write_starters(file_path(path), shown_.value_or(rom::Identity{}), chosen, following);
    if (written) {
        saved(path);
        return tell_messages_left(*written);
    }
    const rom::Failure failure = written.failure();
    QString text = from_utf8(rom::german_reason(failure));
    if (failure == rom::Failure::rom_changed) text += QLatin1Char(' ') + open_again;
    const std::string_view outcome = rom::german_outcome(failure);
    if (!outcome.empty()) text += QLatin1Char('\n') + from_utf8(outcome);
    warnings_->warn(this, save_title, text);
}

// What the window shows is now in the file: the next save compares against the ROM as written,
// whose rival parties may now answer other starters.
void Form1::saved(const QString& path) {
    if (ui_.Text8->isEnabled()) shown_level_ = ui_.Text8->text();
    if (ui_.Combo1->isEnabled() && ui_.Combo1->currentIndex() >= 0) {
        shown_opponent_ = ui_.Combo1->currentIndex();
    }
    if (ui_.Text9->isEnabled()) shown_opponent_level_ = ui_.Text9->text();
    if (ui_.Combo2->isEnabled() && ui_.Combo2->currentIndex() >= 0) {
        shown_item_ = ui_.Combo2->currentIndex();
    }
    const rom::Result<rom::Identity> now = rom::identify_rom(file_path(path));
    if (!now) return;
    shown_ = *now;
    ui_.rival->setEnabled(!now->rival.places.empty());
    ui_.oak->setEnabled(now->places.starters_in_scripts);
}

// The rest was written: the user learns which balls still speak of the old starter, and why.
void Form1::tell_messages_left(const std::vector<rom::MessageLeft>& left) {
    if (left.empty()) return;
    QStringList lines{saved_but};
    for (const rom::MessageLeft& ball : left) {
        lines << message_left.arg(QString::number(ball.ball + 1),
                                  from_utf8(rom::german_reason(ball.problem)));
    }
    warnings_->inform(this, save_title, lines.join(QLatin1Char('\n')));
}

void Form1::refuse_save(const QString& reason) {
    warnings_->warn(this, save_title, reason + QLatin1Char('\n') + nothing_saved);
}

void Form1::random_starters_click() {
    // The command is open only while a ROM with starters is shown.
    if (!shown_rom_ || !shown_) return;
    if (!species_data_) {
        rom::Result<rom::SpeciesData> read = read_species(*shown_rom_, *shown_);
        if (!read) {
            return warnings_->warn(this, random_title,
                                   from_utf8(rom::german_reason(read.failure())));
        }
        species_data_ = std::move(*read);
    }
    if (!random_starters_) {
        random_starters_ = new RandomStartersDialog(this);
        connect(random_starters_, &RandomStartersDialog::draw, this, &Form1::draw_random_starters);
    }
    random_starters_->set_type_names(type_names(*species_data_));
    random_starters_->open();
}

// The three drawn go into the lists as if the user had chosen them, their fields and pictures
// following; nothing is written before "ROM Speichern". A refusal changes nothing.
void Form1::draw_random_starters() {
    const rom::Game* game = shown_ ? rom::game_of(shown_->header.game_code) : nullptr;
    if (!game || !species_data_) return;
    const std::optional<std::uint32_t> seed = random_starters_->take_seed();
    if (!seed) return warnings_->warn(random_starters_, random_title, no_seed);
    const std::variant<rom::Starters, rom::DrawRefusal> drawn =
        rom::draw_starters(*species_data_, random_starters_->rules(), *seed, *game);
    if (const auto* refusal = std::get_if<rom::DrawRefusal>(&drawn)) {
        return warnings_->warn(random_starters_, random_title, from_utf8(refusal->message));
    }
    const rom::Starters& starters = std::get<rom::Starters>(drawn);
    std::array<int, 3> positions{};
    for (std::size_t k = 0; k < starters.size(); ++k) {
        const std::optional<std::size_t> position = rom::position_of_species(starters[k]);
        if (!position || *position >= static_cast<std::size_t>(slots_[k].list->count())) {
            return warnings_->warn(random_starters_, random_title, not_listed.arg(starters[k]));
        }
        positions[k] = static_cast<int>(*position);
    }
    for (std::size_t k = 0; k < slots_.size(); ++k) slots_[k].list->set_position(positions[k]);
    random_starters_->accept();
}

}  // namespace kestrivo::windows
