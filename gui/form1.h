#pragma once

#include <QImage>
#include <QMainWindow>
#include <QString>
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "gui/common_dialog.h"
#include "gui/form1_layout.h"
#include "gui/warning_box.h"
#include "rom/edits/oak_changes.h"
#include "rom/games/identity.h"
#include "rom/species/species_data.h"

class QTimer;

namespace kestrivo::windows {

class RandomStartersDialog;

// What the main window uses beyond its own controls. Left empty, each takes the program's own:
// the window's open-file dialog, message boxes, and pokemon.ini beside the executable.
struct Form1Outside {
    std::unique_ptr<OpenFileDialog> open_dialog;
    std::unique_ptr<WarningBox> warnings;
    std::filesystem::path species_file;
};

// The main window: the ROM's title and language, the three starter slots, the open and save
// commands, the random starters and the rotating logo. The state of an edit lives in its controls.
class Form1 final : public QMainWindow {
    Q_OBJECT

  public:
    explicit Form1(Form1Outside outside = {});
    ~Form1() override;

    // One tick of tmrLogo: the next logo of the cycle takes the place of the visible one.
    void rotate_logo();

    // The open command with that path in place of the dialog's answer, for a ROM named on the
    // command line or dropped on the window; the dialog offers the path at its next opening.
    void open_path(const QString& path);

  protected:
    void closeEvent(QCloseEvent* event) override;
    // One ROM file dropped anywhere on the window is opened; any other drop is refused.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    // One starter: its species list and the fields of its low and high byte.
    struct Slot {
        ListBox* list;
        QLineEdit* low;
        QLineEdit* high;
        std::size_t place;  // of its picture: 0 to 2
    };

    void connect_handlers();

    void list_click(const Slot& slot);
    void high_byte_change(const Slot& slot);
    void write_slot(const Slot& slot, int position);
    void select_from_fields(const Slot& slot);

    // The picture boxes: the three slots', then the first battle's.
    static constexpr std::size_t opponent_place = 3;
    void show_picture(std::size_t place, int position);
    QImage species_picture(int species) const;

    void load_rom_click();
    void open_rom(bool ask);
    void show_header(const rom::Identity& rom);
    void show_why_no_first_battle(const QString& why);
    void save_rom_click();
    void saved(const QString& path);
    void tell_messages_left(const std::vector<rom::MessageLeft>& left);
    void refuse_save(const QString& reason);
    void random_starters_click();
    void draw_random_starters();

    std::array<QLineEdit*, 6> starter_fields() const;

    Form1Ui ui_;
    QTimer* tmrLogo_;
    std::array<Slot, 3> slots_;
    std::array<PictureBox*, 4> pictures_;
    // The species value each picture box shows (-1: none), so that a selection that moves
    // nothing reads nothing.
    std::array<int, 4> pictured_{-1, -1, -1, -1};
    std::unique_ptr<OpenFileDialog> CommonDialog1_;
    std::unique_ptr<WarningBox> warnings_;
    std::filesystem::path species_file_;

    // The ROM whose header and starters the window shows, and what it was identified as (with
    // where its places lie); set anew by every open that gets as far as opening a file. A save
    // writes only into a file that is still identified the same way.
    std::optional<QString> shown_rom_;
    std::optional<rom::Identity> shown_;
    // The levels and the opponent as read: a save writes each only where the user changed it.
    std::optional<QString> shown_level_;
    int shown_opponent_ = -1;
    int shown_item_ = -1;
    std::optional<QString> shown_opponent_level_;
    // What the ROM shown says of its species, read when the random starters first need it.
    std::optional<rom::SpeciesData> species_data_;
    // Made at its first opening and kept, with the rules and seed chosen last.
    RandomStartersDialog* random_starters_ = nullptr;
};

}  // namespace kestrivo::windows
