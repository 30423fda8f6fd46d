#include "windows/info/controls.h"

#include <QFont>
#include <QFontInfo>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QPalette>
#include <QStringList>
#include <QWidget>
#include <cmath>

#include "windows/info/link_label.h"

namespace kestrivo::info {

namespace {

// Sizes are held in pixels as Windows does at 96 dots per inch, so that the texts fill the fixed
// boxes the same way whatever the screen's resolution says.
int pixel_size(double points) {
    return static_cast<int>(std::lround(points * 96.0 / 72.0));
}

// The designed face where the system has it, else Liberation Sans, which has Arial's metrics.
QFont font(const QStringList& designed, double points) {
    QFont result;
    result.setFamilies(designed + QStringList{"Liberation Sans", "Arial"});
    result.setStyleHint(QFont::SansSerif);
    result.setPixelSize(pixel_size(points));
    return result;
}

QFont ms_sans_serif(double points) {
    const QStringList designed{"MS Sans Serif", "Microsoft Sans Serif"};
    QFont result = font(designed, points);
    // MS Sans Serif runs about 4 % narrower than Arial; a stand-in drawn that much narrower breaks
    // the texts into the same lines as the designed face does in the same boxes.
    if (!designed.contains(QFontInfo(result).family())) result.setStretch(96);
    return result;
}

QColor colour_of(Ink ink, const QPalette& palette) {
    switch (ink) {
        case Ink::black:
            return Qt::black;
        case Ink::link_blue:
            return {0, 0, 192};
        case Ink::standard:
            break;
    }
    return palette.color(QPalette::ButtonText);
}

}  // namespace

QFont font_of(Face face) {
    QFont result = ms_sans_serif(8.25);
    switch (face) {
        case Face::standard:
            break;
        case Face::standard_bold:
            result.setBold(true);
            break;
        case Face::link:
            result.setUnderline(true);
            break;
        case Face::name:
            result = ms_sans_serif(13.5);
            break;
        case Face::title:
            result = font({"Arial"}, 14.25);
            break;
    }
    return result;
}

void make_fixed_window(QWidget* window, const char* name, const QString& caption, QSize client,
                       const QString& icon) {
    window->setObjectName(name);
    window->setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                           Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint);
    window->setWindowTitle(caption);
    window->setWindowIcon(QIcon(icon));
    window->setFixedSize(client);
    window->setFont(font_of(Face::standard));
}

std::vector<QLabel*> build_controls(QWidget* window, std::span<const FrameRow> frames,
                                    std::span<const LabelRow> labels) {
    for (const FrameRow& row : frames) {
        auto* frame = new QGroupBox(QString::fromUtf8(row.caption), window);
        frame->setObjectName(row.name);
        frame->setGeometry(pixels(row.box));
    }
    std::vector<QLabel*> made;
    for (const LabelRow& row : labels) {
        QWidget* container = row.container ? window->findChild<QWidget*>(row.container) : window;
        QLabel* label = row.link ? new LinkLabel(QString::fromUtf8(row.link), container)
                                 : new QLabel(container);
        label->setObjectName(row.name);
        label->setGeometry(pixels(row.box));
        label->setTextFormat(Qt::PlainText);
        label->setText(QString::fromUtf8(row.text));
        label->setWordWrap(true);
        label->setAlignment(row.alignment | Qt::AlignTop);
        label->setFont(font_of(row.face));
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, colour_of(row.ink, palette));
        label->setPalette(palette);
        // An opaque label fills its box with the dialog face colour before it draws its text.
        label->setAutoFillBackground(row.fill == Fill::opaque);
        made.push_back(label);
    }
    return made;
}

}  // namespace kestrivo::info
