/*
 * Builds the help-tip window from two constant tables: one frame row and six label rows, each of
 * which names that frame as its container. The constructor sets up the fixed window and hands both
 * tables to info::build_controls. It then restacks the returned labels so that the table's order
 * decides which overlapping label is drawn on top.
 */
#include "windows/info/form2.h"

#include <QLabel>
#include <array>
#include <ranges>

#include "windows/info/controls.h"

namespace kestrivo {

namespace {

using info::Fill;
using info::FrameRow;
using info::LabelRow;

// The single frame; every label row refers to it by the name "Frame4", so a change to that name
// must be made in each row as well.
constexpr std::array frames{
    FrameRow{"Frame4", {120, 240, 8175, 2775}, "Lerntipp"},
};

// In stacking order from the top down: the signature lies above the closing line that it overlaps.
// clang-format off
constexpr std::array labels{
    LabelRow{.name = "Label8", .container = "Frame4", .box = {2160, 2520, 495, 255},
             .face = Face::standard_bold, .text = "VARN"},
    LabelRow{.name = "Label3", .container = "Frame4", .box = {120, 240, 7815, 735},
             .fill = Fill::opaque,
             .text = "Die Pokémon in Ruby und Saphire sind anders aufgebaut, als in Gold und "
                     "Silber. Hier braucht man 2 Bytes für ein Pokémon da es mehr als 255 Pokémon "
                     "(also mehr als Hex FF) gibt. Hier ein einfaches Beispiel wie man sich selbst "
                     "ganz einfach ausrechnen kann, welchen Wert ein Pokémon hat."},
    // Two blanks before "255 ab".
    LabelRow{.name = "Label4", .container = "Frame4", .box = {120, 960, 6495, 495},
             .fill = Fill::opaque,
             .text = "Swellow hat den Wert 305 in Dezimal. OK. Zieht von diesen 305  255 ab. "
                     "(305 - 255 = 50) Diese 50 wandelt ihr dann in Hex um. (50dez = 32hex)"},
    LabelRow{.name = "Label5", .container = "Frame4", .box = {120, 1440, 7695, 615},
             .fill = Fill::opaque,
             .text = "Das wars eigentlich schon. 32 ist der erste Wert und 01 der zweite. In "
                     "diesem Fall müsst ihr FF in 01 umwandeln, das hat was damit zu tun, wenn die "
                     "Zahlen noch größer werden, dass mannicht 3 Bytes, dann 4 Bytes u.s.w "
                     "braucht."},
    LabelRow{.name = "Label6", .container = "Frame4", .box = {120, 2040, 7575, 255},
             .fill = Fill::opaque,
             .text = "Der Wert 510 ist dann FF 01 und 511 wäre dann 01 02 usw..."},
    LabelRow{.name = "Label7", .container = "Frame4", .box = {120, 2400, 4455, 255},
             .fill = Fill::opaque,
             .text = "Bis zum nächsten Lerntipp"},
};
// clang-format on

}  // namespace

Form2::Form2() {
    // The window's object name, caption, size and icon are set before any control is built inside
    // it.
    info::make_fixed_window(this, "Form2", QStringLiteral("Varns Lerntipp"), {567, 219},
                            QStringLiteral(":/pictures/kestrivo.ico"));
    // Qt draws later siblings above earlier ones, so Label7, built last, would cover Label8.
    // Reversed raising goes Label7, Label6, …, Label3 and ends with Label8, leaving the signature
    // above the closing line.
    const auto made = info::build_controls(this, frames, labels);
    // The table runs from the top down; raising from its end leaves its first row on top.
    for (QLabel* label : made | std::views::reverse) label->raise();
}

}  // namespace kestrivo
