// The open and save commands of the File menu.
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>

#include "rom/ansi_code_page.h"
#include "rom/file.h"
#include "rom/header.h"
#include "rom/species_file.h"
#include "rom/starter_table.h"
#include "windows/form1.h"
#include "windows/list_box.h"

namespace kestrivo::windows {

namespace {

const QString save_title = QStringLiteral("ROM Speichern");
const QString nothing_saved = QStringLiteral("Es wurde nichts gespeichert.");
const QString maybe_not_on_disk = QStringLiteral(
    "Die neuen Starter stehen in der Datei, sind aber vielleicht nicht sicher auf dem "
    "Datenträger.");
const QString level_maybe_not_on_disk = QStringLiteral(
    "Die neuen Starter und das Level stehen in der Datei, sind aber vielleicht nicht sicher auf "
    "dem Datenträger.");
const QString other_rom = QStringLiteral(
    "Die zuletzt gewählte Datei wurde nicht geladen; die angezeigten Starter gehören zu einer "
    "anderen Datei.");

std::filesystem::path file_path(const QString& path) {
    return std::filesystem::path(path.toStdU16String());
}

// Header bytes as text, one character per byte (a double-byte code page would pair them), zero
// bytes kept as U+0000.
QString from_ansi(const std::string& bytes) {
    std::string text;
    for (char byte : bytes) text += rom::ansi_to_utf8(std::string_view(&byte, 1));
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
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
    shown_header_.reset();

    for (ListBox* list : lists) list->setEnabled(true);
    for (ListBox* list : lists) list->clear();
    // The level field belongs to the ROM shown: empty and closed until this one's level is read.
    ui_.Text8->clear();
    ui_.Text8->setEnabled(false);
    ui_.Label2->clear();
    ui_.Label7->clear();

    rom::Result<rom::Header> header = rom::read_header(*rom_file);
    if (!header) return;
    show_header(*header);

    ui_.save_rom->setEnabled(true);
    for (QLineEdit* field : starter_fields()) field->clear();
    if (!rom_file->close()) return;

    const rom::SpeciesList species = rom::read_species_list(species_file_);
    QStringList names;
    names.reserve(static_cast<qsizetype>(species.names.size()));
    for (const std::string& name : species.names) names << QString::fromStdString(name);
    for (ListBox* list : lists) list->addItems(names);
    if (species.failure) return;

    // Each slot's high-byte field, set after its low-byte field, selects the stored species.
    const rom::Result<rom::TableTexts> table =
        rom::read_starters(file_path(path), shown_header_->table_offset);
    if (!table) return;
    const std::array<QLineEdit*, 6> fields = starter_fields();
    for (std::size_t k = 0; k < fields.size(); ++k) {
        fields[k]->setText(QString::fromStdString((*table)[k]));
    }

    const rom::Result<std::string> level =
        rom::read_level(file_path(path), shown_header_->level_offset);
    if (!level) return;
    ui_.Text8->setText(QString::fromStdString(*level));
    ui_.Text8->setEnabled(true);
}

void Form1::show_header(const rom::Header& header) {
    ui_.Label2->setText(from_ansi(header.title));
    // Our own language names are UTF-8 already ("Französisch"); a code we do not know is bytes.
    ui_.Label7->setText(header.language == header.game_code
                            ? from_ansi(header.language)
                            : QString::fromStdString(header.language));
    // Text7 keeps its text for a ROM whose table we do not know; reading and saving then use no
    // offset at all, never the one an earlier ROM left there.
    if (header.table_offset) ui_.Text7->setText(QString::number(*header.table_offset));
    shown_header_ = header;
}

void Form1::save_rom_click() {
    const QString path = CommonDialog1_->path();
    // After an open that could not open the chosen file, the starters shown are another file's.
    if (shown_rom_ != path) return refuse_save(other_rom);

    rom::TableTexts texts;
    const std::array<QLineEdit*, 6> fields = starter_fields();
    for (std::size_t k = 0; k < fields.size(); ++k) texts[k] = fields[k]->text().toStdString();
    // Without a header read, there is no table to write: the save is refused for that reason.
    // The level goes along only where this ROM's level byte was found and shown.
    std::optional<std::string> level;
    if (ui_.Text8->isEnabled()) level = ui_.Text8->text().toStdString();
    const rom::Status written = rom::write_starters(
        file_path(path), shown_header_.value_or(rom::Header{}), texts, level);
    if (written) return;
    const std::string_view reason = rom::german_reason(written.failure());
    const QString text = QString::fromUtf8(reason.data(), static_cast<qsizetype>(reason.size()));
    switch (written.failure()) {
        // A flush or a close fails only after all six bytes went to the file.
        case rom::Failure::flush_failed:
        case rom::Failure::close_failed:
            return warnings_->warn(this, save_title,
                                   text + QLatin1Char('\n') +
                                       (level ? level_maybe_not_on_disk : maybe_not_on_disk));
        // The reason itself says what is in the file.
        case rom::Failure::partly_written:
        case rom::Failure::level_not_written:
            return warnings_->warn(this, save_title, text);
        default:
            return refuse_save(text);
    }
}

void Form1::refuse_save(const QString& reason) {
    warnings_->warn(this, save_title, reason + QLatin1Char('\n') + nothing_saved);
}

}  // namespace kestrivo::windows
