#include "gui/info/form2.h"

#include <array>

#include "gui/controls.h"

namespace kestrivo::windows {

namespace {

constexpr int client_width = 8505;   // twips
constexpr int client_height = 3285;  // twips

// Parents come before their children; later rows lie above earlier ones: the signature lies above
// the closing line that it overlaps.
constexpr std::array form2_controls{
    // clang-format off
//             name      kind         parent    left  top   width height text                         look
    ControlRow{"Frame4", Kind::frame, "Form2",   120,  240, 8175, 2775, "Lerntipp"},
    ControlRow{"Label7", Kind::label, "Frame4",  120, 2400, 4455,  255, "Bis zum nächsten Lerntipp"},
    ControlRow{"Label6", Kind::label, "Frame4",  120, 2040, 7575,  255,
               "Der Wert 510 ist dann FF 01 und 511 wäre dann 01 02 usw..."},
    ControlRow{"Label5", Kind::label, "Frame4",  120, 1440, 7695,  615,
               "Das wars eigentlich schon. 32 ist der erste Wert und 01 der zweite. In diesem "
               "Fall müsst ihr FF in 01 umwandeln, das hat was damit zu tun, wenn die Zahlen noch "
               "größer werden, dass mannicht 3 Bytes, dann 4 Bytes u.s.w braucht."},
    // Two blanks before "255 ab".
    ControlRow{"Label4", Kind::label, "Frame4",  120,  960, 6495,  495,
               "Swellow hat den Wert 305 in Dezimal. OK. Zieht von diesen 305  255 ab. "
               "(305 - 255 = 50) Diese 50 wandelt ihr dann in Hex um. (50dez = 32hex)"},
    ControlRow{"Label3", Kind::label, "Frame4",  120,  240, 7815,  735,
               "Die Pokémon in Ruby und Saphire sind anders aufgebaut, als in Gold und Silber. "
               "Hier braucht man 2 Bytes für ein Pokémon da es mehr als 255 Pokémon (also mehr "
               "als Hex FF) gibt. Hier ein einfaches Beispiel wie man sich selbst ganz einfach "
               "ausrechnen kann, welchen Wert ein Pokémon hat."},
    ControlRow{"Label8", Kind::label, "Frame4", 2160, 2520,  495,  255, "VARN",                        bold | transparent},
    // clang-format on
};

}  // namespace

Form2::Form2() {
    make_fixed_window(this, "Form2", "Varns Lerntipp", ":/pictures/kestrivo.ico");
    setFixedSize(pixels(client_width), pixels(client_height));
    build_controls(this, "Form2", form2_controls);
}

}  // namespace kestrivo::windows
