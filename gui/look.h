#pragma once

#include <QFont>
#include <QSize>
#include <QString>

// How the controls of all three windows look. They were designed in MS Sans Serif and Arial; where
// the system lacks those, a stand-in of Arial's metrics drawn a little narrower breaks the texts
// into the same lines in the same boxes.
namespace kestrivo::windows {

// A control's look beyond its place and text. Without any: MS Sans Serif 8.25 pt, the system's
// button text colour, aligned left, and a label fills its box before it draws its text.
enum Look : unsigned {
    plain = 0,
    right_aligned = 1u << 0,
    centred = 1u << 1,
    transparent = 1u << 2,  // a label that draws only its text
    bold = 1u << 3,
    large = 1u << 4,  // MS Sans Serif 13.5 pt
    title = 1u << 5,  // Arial 14.25 pt
    black = 1u << 6,
    link = 1u << 7,  // underlined, dark blue
};

// The face of that look; font_of(plain) is the face of every control without one of its own.
QFont font_of(unsigned look);

// The face of a label of that look showing that text in a box of that size in pixels.
QFont font_of(unsigned look, const QString& text, QSize box);

// The windows are designed in twips: 15 to a pixel at 96 dots per inch.
constexpr int pixels(int twips) {
    return twips / 15;
}

}  // namespace kestrivo::windows
