#include "gui/info/form3.h"

#include <QColor>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <array>

#include "gui/controls.h"
#include "gui/link_label.h"

namespace kestrivo::windows {

namespace {

constexpr int client_width = 7620;   // twips
constexpr int client_height = 4830;  // twips

constexpr const char* varn_pointer = ":/pictures/pointer_varn.ico";
constexpr const char* odrik_pointer = ":/pictures/pointer_odrik.ico";

// Parents come before their children; later rows lie above earlier ones.
constexpr std::array form3_controls{
    // clang-format off
//             name              kind          parent    left  top   width height text                              look                at start      pointer
    ControlRow{"Frame1",         Kind::frame,  "Form3",  5400,  120, 1815, 2295, "Besonderen Dank an:"},
    ControlRow{"Frame2",         Kind::frame,  "Form3",  5400, 2520, 1815,  855, "Normalen Dank an:"},
    ControlRow{"lblTitle",       Kind::label,  "Form3",   720,    0, 3885,  480, "Quorvane 2.0",                   title | black | transparent},
    ControlRow{"Label4",         Kind::label,  "Form3",   720,  360, 1815,  495, "Design and programming 2003 by", transparent},
    ControlRow{"Label5",         Kind::label,  "Form3",  1440,  600, 1095,  375, "Varn",                           large | transparent},
    ControlRow{"Label6",         Kind::label,  "Form3",  1440,  960, 1935,  255, "varn@example.org",               link | transparent, Start::shown, varn_pointer},
    ControlRow{"Label9",         Kind::label,  "Form3",  3360,  360,  855,  495, "Originalidee 2003 by",           transparent},
    ControlRow{"Label10",        Kind::label,  "Form3",  4080,  600, 1095,  375, "Odrik",                          large | transparent},
    // As short as an address must be to fit this narrow box.
    ControlRow{"Label11",        Kind::label,  "Form3",  4080,  960, 1095,  255, "r@example.org",                  link | transparent, Start::shown, odrik_pointer},
    ControlRow{"Label1",         Kind::label,  "Form3",     0, 1560, 1215,  255, "Beschreibung:",                  transparent},
    ControlRow{"lblDescription", Kind::label,  "Form3",  1440, 1560, 3885,  810,
               "Hiermit können die Startpokémon aus den Rubin, Saphir, Smaragd, Feuerrot Und "
               "Blattgrün Versionen geändert werden. Jetzt auch ihr Level und der erste Gegner, "
               "das habe ich endlich gefunden.",
               black | transparent},
    ControlRow{"Label2",         Kind::label,  "Form3",     0, 2520, 1335,  255, "Kompatible ROMs:",               transparent},
    // Two lines since FireRed and LeafGreen joined.
    ControlRow{"Label3",         Kind::label,  "Form3",  1440, 2520, 3975,  510,
               "Pokémon Ruby, Saphir, Smaragd, Feuerrot, Blattgrün (alle Sprachen)", transparent},
    ControlRow{"Label7",         Kind::label,  "Frame1",  600,  360,  735, 1815,
               "Tamsin, Brekk, Ilvo, Jorun, Pell, Quade, Sorrel and Wenna", centred},
    ControlRow{"Label8",         Kind::label,  "Frame2",  240,  240, 1455,  495, "Fenna Ruskova, Oltmar Vey",      centred},
    // Ends with one blank.
    ControlRow{"lblDisclaimer",  Kind::label,  "Form3",   135, 3720, 4830,  225,
               "Warnung: Naja, ihr wisst schon, Warnung net ändern. ", black | transparent},
    // Reaches below the client area; the window's edge cuts it off.
    ControlRow{"Label12",        Kind::label,  "Form3",   135, 3930, 5040,  975,
               "Falls in diesem Programm irgendwelche Viren sein sollten, die irgendwie "
               "draufgekommen sind: Ich habe sie nicht draufgetan! Wenn es einer war, dann Jorek, "
               "der mal wieder meine Warnung ändern wollte und dabei irgendwas sabotiert hat."},
    ControlRow{"cmdOK",          Kind::button, "Form3",  5400, 3600, 1260,  345, "OK"},
    // clang-format on
};

// The etched groove above the button: the two elements of Line1, in twips.
struct LineRow {
    int index;
    int x1;
    int x2;
    int y;
    QColor colour;
    int width;  // pixels
};

// Drawn in this order: Line1(1) lies above Line1(0).
const std::array lines{
    LineRow{0, 0, 7200, 3495, QColor(255, 255, 255), 2},
    LineRow{1, 0, 7200, 3480, QColor(128, 128, 128), 1},
};

}  // namespace

Form3::Form3(LinkOpener open_link) : open_link_(std::move(open_link)) {
    make_fixed_window(this, "Form3", "About", ":/pictures/about.ico");
    setFixedSize(pixels(client_width), pixels(client_height));
    build_controls(this, "Form3", form3_controls);

    cmdOK_ = control<QPushButton>(this, "cmdOK");
    cmdOK_->setDefault(true);
    // The only control that takes the focus.
    cmdOK_->setFocus();

    connect(cmdOK_, &QPushButton::clicked, this, &QWidget::close);
    for (const char* name : {"Label6", "Label11"}) {
        const auto* link = control<LinkLabel>(this, name);
        connect(link, &LinkLabel::clicked, this, [this, link] { open_contact(*link); });
    }
}

// The OK button is the default and the cancel button of the window.
void Form3::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
            cmdOK_->click();
            return;
        default:
            QWidget::keyPressEvent(event);
    }
}

void Form3::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    QPainter painter(this);
    for (const LineRow& line : lines) {
        // A wider pen grows upwards from the line's row, as on Windows.
        const int bottom = pixels(line.y);
        painter.fillRect(
            QRect(pixels(line.x1), bottom - line.width + 1, pixels(line.x2 - line.x1), line.width),
            line.colour);
    }
}

void Form3::open_contact(const QLabel& link) {
    // The link to the address that the label shows; the window stays as it is.
    open_link_("Mailto:" + link.text().toStdString());
}

}  // namespace kestrivo::windows
