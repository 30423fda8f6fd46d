#pragma once

#include <QColor>
#include <QFont>

// The faces of all three windows. They were designed in MS Sans Serif and Arial; where the system
// lacks those, a stand-in of Arial's metrics drawn a little narrower breaks the texts into the same
// lines in the same boxes.
namespace kestrivo {

enum class Face {
    standard,       // MS Sans Serif 8.25 pt, every control without a font of its own
    standard_bold,  // the same, bold
    link,           // the same, underlined
    name,           // MS Sans Serif 13.5 pt
    title,          // Arial 14.25 pt
};

QFont font_of(Face face);

// The windows are designed in twips: 15 to a pixel at 96 dots per inch.
constexpr int pixels(int twips) {
    return twips / 15;
}

// The dark blue of the links.
QColor link_blue();

}  // namespace kestrivo
