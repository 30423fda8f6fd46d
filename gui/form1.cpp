#include "gui/form1.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDropEvent>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include "gui/controls.h"
#include "gui/info/info_windows.h"
#include "gui/list_box.h"
#include "gui/picture_box.h"
#include "gui/starter_texts.h"
#include "rom/files/program_directory.h"
#include "rom/species/pictures.h"
#include "rom/species/slot_rule.h"
#include "rom/species/species_file.h"

namespace kestrivo::windows {

namespace {

constexpr int logo_interval_ms = 2000;

// The ROM in a drop: one file of this computer, of a name that the dialog's ROM entry lists.
std::optional<QString> dropped_rom(const QMimeData& data) {
    const QList<QUrl> urls = data.urls();
    if (urls.size() != 1 || !urls.front().isLocalFile()) return std::nullopt;
    const QFileInfo file(urls.front().toLocalFile());
    if (!file.isFile() || !is_rom_name(file.fileName())) return std::nullopt;
    return file.absoluteFilePath();
}

}  // namespace

Form1::Form1(Form1Outside outside)
    : CommonDialog1_(std::move(outside.open_dialog)),
      warnings_(std::move(outside.warnings)),
      species_file_(std::move(outside.species_file)) {
    if (!CommonDialog1_) CommonDialog1_ = std::make_unique<CommonDialog>(this);
    if (!warnings_) warnings_ = std::make_unique<MessageWarningBox>();
    if (species_file_.empty()) species_file_ = rom::find_species_file(rom::program_directory());

    make_fixed_window(this, "Form1", "Kestrivo R/S - Varn Version", ":/pictures/kestrivo.ico");
    ui_ = build_form1(this);
    slots_ = {{{ui_.List1, ui_.Text1, ui_.Text2, 0},
               {ui_.List2, ui_.Text3, ui_.Text4, 1},
               {ui_.List3, ui_.Text5, ui_.Text6, 2}}};
    pictures_ = {ui_.Image1, ui_.Image2, ui_.Image3, ui_.Image4};
    setTabOrder(ui_.List1, ui_.List2);
    setTabOrder(ui_.List2, ui_.List3);

    // The window takes a dropped ROM wherever it lands: no control takes drops of its own (a text
    // box would take the file's name as text, or refuse it while disabled).
    setAcceptDrops(true);
    for (QWidget* control : findChildren<QWidget*>()) control->setAcceptDrops(false);

    // Fixed size, centred on the screen when it first shows.
    setFixedSize(sizeHint());
    move(screen()->availableGeometry().center() - rect().center());

    tmrLogo_ = new QTimer(this);
    tmrLogo_->setObjectName(QStringLiteral("tmrLogo"));
    tmrLogo_->setInterval(logo_interval_ms);
    connect_handlers();
    tmrLogo_->start();
}

Form1::~Form1() = default;

void Form1::connect_handlers() {
    for (const Slot& slot : slots_) {
        connect(slot.list, &ListBox::click, this, [this, &slot] { list_click(slot); });
        connect(slot.high, &QLineEdit::textChanged, this,
                [this, &slot] { high_byte_change(slot); });
    }
    connect(ui_.Combo1, &QComboBox::currentIndexChanged, this,
            [this](int position) { show_picture(opponent_place, position); });
    connect(ui_.load_rom, &QAction::triggered, this, &Form1::load_rom_click);
    connect(ui_.save_rom, &QAction::triggered, this, &Form1::save_rom_click);
    connect(ui_.random_starters, &QAction::triggered, this, &Form1::random_starters_click);
    connect(ui_.close1, &QAction::triggered, this, &QWidget::close);
    connect(ui_.learn, &QAction::triggered, this, [] { show_form2(); });
    connect(ui_.info, &QAction::triggered, this, [] { show_form3(); });
    connect(tmrLogo_, &QTimer::timeout, this, &Form1::rotate_logo);
}

void Form1::closeEvent(QCloseEvent* event) {
    unload_form2();
    unload_form3();
    event->accept();
}

void Form1::dragEnterEvent(QDragEnterEvent* event) {
    if (dropped_rom(*event->mimeData())) event->acceptProposedAction();
}

void Form1::dropEvent(QDropEvent* event) {
    const std::optional<QString> rom_file = dropped_rom(*event->mimeData());
    if (!rom_file) return;
    event->acceptProposedAction();
    open_path(*rom_file);
}

void Form1::rotate_logo() {
    // The visible logo is the current one. The next one shows before the current one hides, so
    // the place is never empty.
    const std::array<QLabel*, 4> cycle{ui_.imgRubyJ, ui_.imgSappJ, ui_.imgRubyE, ui_.imgSappE};
    for (std::size_t i = 0; i < cycle.size(); ++i) {
        if (cycle[i]->isHidden()) continue;
        cycle[(i + 1) % cycle.size()]->show();
        cycle[i]->hide();
        return;
    }
}

// A slot's list and its two fields keep each other in step. The handlers nest: each write or
// selection below runs the handler that it sets off to its end before the next line runs, and
// each handler reads the controls afresh after such a call.

void Form1::list_click(const Slot& slot) {
    // Two tests, not an else: the first write may move the list, and the second reads it again.
    if (slot.list->position() > 255) write_slot(slot, slot.list->position());
    if (slot.list->position() <= 255) write_slot(slot, slot.list->position());
    show_picture(slot.place, slot.list->position());
}

void Form1::write_slot(const Slot& slot, int position) {
    // The low byte first: the change handler that the high byte's write may run reads it.
    const rom::SlotTexts texts = rom::texts_from_position(static_cast<std::int16_t>(position));
    slot.low->setText(QString::fromStdString(texts.low));
    slot.high->setText(QString::fromStdString(texts.high));
}

void Form1::high_byte_change(const Slot& slot) {
    // Two tests, not an else: the first selection may rewrite the field, and the second reads it.
    if (slot.high->text() == QLatin1String("1")) select_from_fields(slot);
    if (slot.high->text() == QLatin1String("0")) select_from_fields(slot);
}

void Form1::select_from_fields(const Slot& slot) {
    // A low byte that is no number, or a position the list does not hold, leaves the choice.
    const std::optional<std::int16_t> position =
        rom::position_from_texts(slot.low->text().toStdString(), slot.high->text().toStdString());
    if (position) slot.list->set_position(*position);
}

void Form1::show_picture(std::size_t place, int position) {
    const int species = position < 0 ? -1 : opponent_species(position);
    if (species == pictured_[place]) return;
    pictured_[place] = species;
    pictures_[place]->set_picture(species_picture(species));
}

// Read from the ROM shown at each change of choice: a picture is small and quick to unpack, and
// the file is open only while it is read.
QImage Form1::species_picture(int species) const {
    // A ROM without the tables is not opened at all.
    if (species <= 0 || species > 0xFFFF || !shown_ || !shown_rom_ ||
        !shown_->places.picture_table || !shown_->places.palette_table) {
        return {};
    }
    const rom::Result<std::optional<rom::Picture>> picture =
        rom::read_picture(std::filesystem::path(shown_rom_->toStdU16String()), shown_->places,
                          static_cast<std::uint16_t>(species));
    if (!picture || !*picture) return {};
    const rom::Picture& pixels = **picture;
    return QImage(pixels.rgba.data(), rom::picture_side, rom::picture_side, rom::picture_side * 4,
                  QImage::Format_RGBA8888)
        .copy();
}

std::array<QLineEdit*, 6> Form1::starter_fields() const {
    return {ui_.Text1, ui_.Text2, ui_.Text3, ui_.Text4, ui_.Text5, ui_.Text6};
}

}  // namespace kestrivo::windows
