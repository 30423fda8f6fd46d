#pragma once

#include <QRect>
#include <QSize>
#include <QString>
#include <Qt>
#include <span>
#include <vector>

#include "windows/look.h"

class QFont;
class QLabel;
class QWidget;

// The building blocks of the two information windows: their controls are laid out from tables in
// twips, as the windows were designed, and turned into widgets here.
namespace kestrivo::info {

// A place and size in twips, 15 to a pixel at 96 dots per inch.
struct Box {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

using kestrivo::pixels;
constexpr QRect pixels(Box box) {
    return {pixels(box.left), pixels(box.top), pixels(box.width), pixels(box.height)};
}


enum class Ink { standard, black, link_blue };
enum class Fill { transparent, opaque };

// A frame (group box with its caption in its top border), placed on the window.
struct FrameRow {
    const char* name;
    Box box;
    const char* caption;
};

struct LabelRow {
    const char* name;
    const char* container = nullptr;  // a frame's name; none: the window
    Box box;
    Face face = Face::standard;
    Ink ink = Ink::standard;
    Fill fill = Fill::transparent;
    Qt::Alignment alignment = Qt::AlignLeft;
    const char* text = "";       // UTF-8
    const char* link = nullptr;  // the pointer picture of a mail link; none: a plain label
};

// Makes a top-level window of a fixed client size, with a title bar that has the system menu and
// the close button but no minimise and no maximise button, and the standard font.
void make_fixed_window(QWidget* window, const char* name, const QString& caption, QSize client,
                       const QString& icon);

// Frames first, then the labels in table order, so that a later label lies above an earlier one.
// Mail-link labels are LinkLabels with the row's pointer picture.
std::vector<QLabel*> build_controls(QWidget* window, std::span<const FrameRow> frames,
                                    std::span<const LabelRow> labels);

}  // namespace kestrivo::info
