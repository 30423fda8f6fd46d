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

QColor colour_of(Ink ink, const QPalette& palette) {
    switch (ink) {
        case Ink::black:
            return Qt::black;
        case Ink::link_blue:
            return link_blue();
        case Ink::standard:
            break;
    }
    return palette.color(QPalette::ButtonText);
}

}  // namespace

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
