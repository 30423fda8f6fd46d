#include "windows/info/form3.h"

#include <QColor>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <array>

#include "windows/info/controls.h"
#include "windows/info/link_label.h"

namespace kestrivo {

namespace {

using info::Box;
using info::Fill;
using info::FrameRow;
using info::Ink;
using info::LabelRow;

constexpr const char* varn_pointer = ":/pictures/pointer_varn.ico";
constexpr const char* odrik_pointer = ":/pictures/pointer_odrik.ico";

constexpr std::array frames{
    FrameRow{"Frame1", {5400, 120, 1815, 2295}, "Besonderen Dank an:"},
    FrameRow{"Frame2", {5400, 2520, 1815, 855}, "Normalen Dank an:"},
};

// clang-format off
constexpr std::array labels{
    LabelRow{.name = "lblTitle", .box = {720, 0, 3885, 480}, .face = Face::title,
             .ink = Ink::black, .text = "Quorvane 2.0"},
    LabelRow{.name = "Label4", .box = {720, 360, 1815, 495},
             .text = "Design and programming 2003 by"},
    LabelRow{.name = "Label5", .box = {1440, 600, 1095, 375}, .face = Face::name,
             .text = "Varn"},
    LabelRow{.name = "Label6", .box = {1440, 960, 1935, 255}, .face = Face::link,
             .ink = Ink::link_blue, .text = "varn@example.org", .link = varn_pointer},
    LabelRow{.name = "Label9", .box = {3360, 360, 855, 495},
             .text = "Originalidee 2003 by"},
    LabelRow{.name = "Label10", .box = {4080, 600, 1095, 375}, .face = Face::name,
             .text = "Odrik"},
    // As short as an address must be to fit this narrow box.
    LabelRow{.name = "Label11", .box = {4080, 960, 1095, 255}, .face = Face::link,
             .ink = Ink::link_blue, .text = "r@example.org", .link = odrik_pointer},
    LabelRow{.name = "Label1", .box = {0, 1560, 1215, 255},
             .text = "Beschreibung:"},
    LabelRow{.name = "lblDescription", .box = {1440, 1560, 3885, 810}, .ink = Ink::black,
             .text = "Hiermit können die Startpokémon aus den Rubin Und Saphir Versionen geändert "
                     "werden. Bisher nur Pokémon, die Level habe ich leider noch nicht gefunden."},
    LabelRow{.name = "Label2", .box = {0, 2520, 1335, 255},
             .text = "Kompatible ROMs:"},
    LabelRow{.name = "Label3", .box = {1440, 2520, 3975, 255},
             .text = "Pokémon Ruby, Saphir (Englisch und Japanisch)"},
    LabelRow{.name = "Label7", .container = "Frame1", .box = {600, 360, 735, 1815},
             .fill = Fill::opaque, .alignment = Qt::AlignHCenter,
             .text = "Tamsin, Brekk, Ilvo, Jorun, Pell, Quade, Sorrel and Wenna"},
    LabelRow{.name = "Label8", .container = "Frame2", .box = {240, 240, 1455, 495},
             .fill = Fill::opaque, .alignment = Qt::AlignHCenter,
             .text = "Fenna Ruskova, Oltmar Vey"},
    // Ends with one blank.
    LabelRow{.name = "lblDisclaimer", .box = {135, 3720, 4830, 225}, .ink = Ink::black,
             .text = "Warnung: Naja, ihr wisst schon, Warnung net ändern. "},
    // Reaches below the client area; the window's edge cuts it off.
    LabelRow{.name = "Label12", .box = {135, 3930, 5040, 975}, .fill = Fill::opaque,
             .text = "Falls in diesem Programm irgendwelche Viren sein sollten, die irgendwie "
                     "draufgekommen sind: Ich habe sie nicht draufgetan! Wenn es einer war, dann "
                     "Jorek, der mal wieder meine Warnung ändern wollte und dabei irgendwas "
                     "sabotiert hat."},
};
// clang-format on

constexpr Box ok_button{5400, 3600, 1260, 345};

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
    info::make_fixed_window(this, "Form3", QStringLiteral("About"), {508, 322},
                            QStringLiteral(":/pictures/about.ico"));
    info::build_controls(this, frames, labels);

    cmdOK_ = new QPushButton(QStringLiteral("OK"), this);
    cmdOK_->setObjectName("cmdOK");
    cmdOK_->setGeometry(info::pixels(ok_button));
    cmdOK_->setDefault(true);
    // The only control that takes the focus.
    cmdOK_->setFocus();

    connect(cmdOK_, &QPushButton::clicked, this, &QWidget::close);
    for (const char* name : {"Label6", "Label11"}) {
        const auto* link = findChild<info::LinkLabel*>(name);
        connect(link, &info::LinkLabel::clicked, this, [this, link] { open_contact(*link); });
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
        const int bottom = info::pixels(line.y);
        painter.fillRect(QRect(info::pixels(line.x1), bottom - line.width + 1,
                               info::pixels(line.x2 - line.x1), line.width),
                         line.colour);
    }
}

void Form3::open_contact(const QLabel& link) {
    // The link to the address that the label shows; the window stays as it is.
    open_link_("Mailto:" + link.text().toStdString());
}

}  // namespace kestrivo
