/*
 * Lays out the main window as two tables: one row per control, placed in twips on the client area
 * or in a frame, and one row per menu item. build_form1 makes the client area, creates both tables
 * through build_controls and build_menu, then finds each control the code uses by its row's name
 * and returns them together as a Form1Ui. Form1's constructor calls it once, before anything else
 * reads ui_. A renamed row must be renamed in the lookups too, or the lookup fails. Rows with no
 * lookup, such as the frames, the static labels and the link labels, are only built.
 */
#include "gui/form1_layout.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <array>

#include "gui/controls.h"
#include "gui/list_box.h"
#include "gui/picture_box.h"

namespace kestrivo::windows {

namespace {

// The widest rows, Frame3 (5640 + 2655) and Frame4 (120 + 8175), both end at 8295. That leaves 105
// twips to the right edge, against 120 on the left.
constexpr int client_width = 8400;   // twips
// The level row sits at 5940, which is 4920 plus the 1020-twip picture band. The lowest rows,
// Label15 (6480 + 255) and Combo2 (6420 + 315), end at 6735, which leaves 120 twips below them.
constexpr int client_height = 6855;  // twips: the design's 4965, the pictures' bands, the item

// Parents come before their children; later rows lie above earlier ones.
constexpr std::array form1_controls{
    // clang-format off
//  name        kind            parent    left  top   width height text / picture                     look                       at start
    ControlRow{"Label1",   Kind::label,    "Form1",  120,  240, 1095, 255, "ROM Geladen:",                  right_aligned},
    ControlRow{"Label2",   Kind::label,    "Form1", 1440,  240, 3015, 255, "Keins",                         bold},
    ControlRow{"Label6",   Kind::label,    "Form1",    0,  600, 1215, 255, "Sprache:",                      right_aligned},
    ControlRow{"Label7",   Kind::label,    "Form1", 1440,  600, 3015, 255, "",                              bold},
    ControlRow{"imgRubyJ", Kind::image,    "Form1", 4560,  240, 3360, 870, ":/pictures/logo_ruby_j.gif"},
    ControlRow{"imgSappJ", Kind::image,    "Form1", 4560,  240, 3390, 870, ":/pictures/logo_sapp_j.gif",  plain, Start::hidden},
    ControlRow{"imgRubyE", Kind::image,    "Form1", 4800,    0, 2460, 1140, ":/pictures/logo_ruby_e.gif", plain, Start::hidden},
    ControlRow{"imgSappE", Kind::image,    "Form1", 4800,    0, 2460, 1140, ":/pictures/logo_sapp_e.gif", plain, Start::hidden},
    ControlRow{"Frame1",   Kind::frame,    "Form1",  120, 1200, 2655, 2055, "1. Pokéball"},
    ControlRow{"List1",    Kind::list_box, "Frame1", 240,  240, 2175, 1620, "Open ROM",                     plain, Start::disabled},
    ControlRow{"Frame2",   Kind::frame,    "Form1", 2880, 1200, 2655, 2055, "2. Pokéball"},
    ControlRow{"List2",    Kind::list_box, "Frame2", 240,  240, 2175, 1620, "Open ROM",                     plain, Start::disabled},
    ControlRow{"Frame3",   Kind::frame,    "Form1", 5640, 1200, 2655, 2055, "3. Pokéball"},
    ControlRow{"List3",    Kind::list_box, "Frame3", 240,  240, 2175, 1620, "Open ROM",                     plain, Start::disabled},
    // Each slot's picture under its list, in a band that moves what lies below by 1020 twips.
    ControlRow{"Image1",   Kind::picture,  "Form1",  960, 3315,  960, 960, ""},
    ControlRow{"Image2",   Kind::picture,  "Form1", 3720, 3315,  960, 960, ""},
    ControlRow{"Image3",   Kind::picture,  "Form1", 6480, 3315,  960, 960, ""},
    ControlRow{"Frame4",   Kind::frame,    "Form1",  120, 4380, 8175, 975, "Erweiterte Ansicht"},
    ControlRow{"Label3",   Kind::label,    "Frame4", 120,  360,  975, 255, "Pokémon 1:"},
    ControlRow{"Text1",    Kind::text_box, "Frame4", 120,  600,  615, 285, "",                              plain, Start::disabled},
    ControlRow{"Text2",    Kind::text_box, "Frame4", 720,  600,  615, 285, "",                              plain, Start::disabled},
    ControlRow{"Label4",   Kind::label,    "Frame4", 2880, 360,  975, 255, "Pokémon 2:"},
    ControlRow{"Text3",    Kind::text_box, "Frame4", 2880, 600,  615, 285, "",                              plain, Start::disabled},
    ControlRow{"Text4",    Kind::text_box, "Frame4", 3480, 600,  615, 285, "",                              plain, Start::disabled},
    ControlRow{"Label5",   Kind::label,    "Frame4", 5640, 360,  975, 255, "Pokémon 3:"},
    ControlRow{"Text5",    Kind::text_box, "Frame4", 5640, 600,  615, 285, "",                              plain, Start::disabled},
    ControlRow{"Text6",    Kind::text_box, "Frame4", 6240, 600,  615, 285, "",                              plain, Start::disabled},
    ControlRow{"Text7",    Kind::text_box, "Form1", 7680, 4260,  615, 285, "Text7",                         plain, Start::hidden},
    ControlRow{"Label12",  Kind::label,    "Form1",  120, 5940,  615, 255, "Level:"},
    ControlRow{"Text8",    Kind::text_box, "Form1",  720, 5880,  615, 285, "",                              plain, Start::disabled},
    // The first battle's picture beside its name, field and level.
    ControlRow{"Image4",   Kind::picture,  "Form1", 1560, 5415,  960, 960, ""},
    ControlRow{"Label13",  Kind::label,    "Form1", 2640, 5610, 1095, 255, "Erster Gegner:"},
    ControlRow{"Combo1",   Kind::combo_box, "Form1", 2640, 5880, 1815, 315, "",                             plain, Start::disabled},
    ControlRow{"Label14",  Kind::label,    "Form1", 4560, 5940,  615, 255, "Level:"},
    ControlRow{"Text9",    Kind::text_box, "Form1", 5220, 5880,  615, 285, "",                              plain, Start::disabled},
    // The item the starter holds, under its level.
    ControlRow{"Label15",  Kind::label,    "Form1",  120, 6480,  615, 255, "Item:"},
    ControlRow{"Combo2",   Kind::combo_box, "Form1", 720, 6420, 1815, 315, "",                             plain, Start::disabled},
    ControlRow{"Label8",   Kind::label,    "Form1", 6840, 5460,  855, 255, "Original by ",                  transparent},
    ControlRow{"Label9",   Kind::label,    "Form1", 7680, 5460,  615, 255, "Odrik",                         link, Start::shown, ":/pictures/pointer_odrik.ico"},
    ControlRow{"Label10",  Kind::label,    "Form1", 6480, 5700, 1215, 255, "New Version by ",               transparent},
    ControlRow{"Label11",  Kind::label,    "Form1", 7680, 5700,  615, 255, "Varn",                          link, Start::shown, ":/pictures/pointer_varn.ico"},
    // clang-format on
};

// Only the Language menu's items have access keys; no item has a shortcut key.
constexpr std::array form1_menu{
    // clang-format off
//  name       caption            parent      state
    MenuRow{"file",     "Datei",          nullptr},
    MenuRow{"load_rom", "ROM Öffnen",     "file"},
    MenuRow{"save_rom", "ROM Speichern",  "file",     greyed},
    MenuRow{"rival",    "Rivale übernimmt die Starter", "file", greyed | checked},
    MenuRow{"oak",      "Professor Eichs Worte anpassen", "file", greyed | checked},
    MenuRow{"random_starters", "Zufällige Starter…", "file", greyed},
    MenuRow{"h",        "-",              "file"},
    MenuRow{"close1",   "Beenden",        "file"},
    MenuRow{"language", "Sprache",        nullptr,    greyed},
    MenuRow{"german",   "&Deutsch",       "language", checked},
    MenuRow{"english",  "&English",       "language"},
    MenuRow{"frensh",   "&Français",      "language"},
    MenuRow{"learn",    "Varns Lerntipp", nullptr},
    MenuRow{"info",     "Info",           nullptr},
    // clang-format on
};

}  // namespace

// Needs a window that has no central widget and no controls of these names yet: each lookup takes
// whichever child of that name findChild meets first.
Form1Ui build_form1(QMainWindow* window) {
    // The client owns every control of the table. Form1 later fixes its own size from sizeHint(),
    // which rests on this fixed client size, so moving a row past 8400 × 6855 twips clips it
    // instead of growing the window.
    auto* client = new QWidget(window);
    client->setFixedSize(pixels(client_width), pixels(client_height));
    window->setCentralWidget(client);
    // The rows name "Form1" as parent, and that is the window name passed here, so those rows land
    // directly on client. Rows naming a frame go inside that frame, which must come earlier in the
    // table.
    build_controls(client, "Form1", form1_controls);
    // Menu actions are named after their rows, just as controls are. They are searched for from
    // the bar below, not from client.
    build_menu(window->menuBar(), form1_menu);

    // Actions hang under the menu bar, not the client, so their lookups start from it. findChild
    // searches recursively, so actions inside the File drop-down are found as well.
    const QMenuBar* bar = window->menuBar();
    // Each lookup also checks the type: findChild<T*> returns null for a control of that name but
    // another class. That is why image rows must come out as QLabel and picture rows as
    // PictureBox. Q_ASSERT_X catches a miss only in debug builds; otherwise a null pointer goes
    // into the struct.
    return Form1Ui{
        .Label2 = control<QLabel>(client, "Label2"),
        .Label7 = control<QLabel>(client, "Label7"),
        .imgRubyJ = control<QLabel>(client, "imgRubyJ"),
        .imgSappJ = control<QLabel>(client, "imgSappJ"),
        .imgRubyE = control<QLabel>(client, "imgRubyE"),
        .imgSappE = control<QLabel>(client, "imgSappE"),
        .List1 = control<ListBox>(client, "List1"),
        .List2 = control<ListBox>(client, "List2"),
        .List3 = control<ListBox>(client, "List3"),
        .Image1 = control<PictureBox>(client, "Image1"),
        .Image2 = control<PictureBox>(client, "Image2"),
        .Image3 = control<PictureBox>(client, "Image3"),
        .Text1 = control<QLineEdit>(client, "Text1"),
        .Text2 = control<QLineEdit>(client, "Text2"),
        .Text3 = control<QLineEdit>(client, "Text3"),
        .Text4 = control<QLineEdit>(client, "Text4"),
        .Text5 = control<QLineEdit>(client, "Text5"),
        .Text6 = control<QLineEdit>(client, "Text6"),
        .Text7 = control<QLineEdit>(client, "Text7"),
        .Text8 = control<QLineEdit>(client, "Text8"),
        .Combo1 = control<QComboBox>(client, "Combo1"),
        .Text9 = control<QLineEdit>(client, "Text9"),
        .Image4 = control<PictureBox>(client, "Image4"),
        .Combo2 = control<QComboBox>(client, "Combo2"),
        .load_rom = control<QAction>(bar, "load_rom"),
        .save_rom = control<QAction>(bar, "save_rom"),
        .rival = control<QAction>(bar, "rival"),
        .oak = control<QAction>(bar, "oak"),
        .random_starters = control<QAction>(bar, "random_starters"),
        .close1 = control<QAction>(bar, "close1"),
        .learn = control<QAction>(bar, "learn"),
        .info = control<QAction>(bar, "info"),
    };
}

}  // namespace kestrivo::windows
