#pragma once

#include <QImage>
#include <QString>
#include <vector>

namespace kestrivo::screenshot {

// A made-up species for the screenshot's ROM: its name as the game would write it, and its front
// picture of 64 x 64 pixels in 16 colours, colour 0 transparent (QImage::Format_Indexed8 with a
// table of 16 colours, each channel a multiple of 8 as the game's 15-bit colours are).
struct Creature {
    QString name;
    QImage picture;
};

// Four small creatures, drawn here from plain shapes: a bud, a flame, a drop and a mouse.
std::vector<Creature> creatures();

}  // namespace kestrivo::screenshot
