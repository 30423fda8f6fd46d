#include "windows/look.h"

#include <QFontInfo>
#include <QStringList>
#include <cmath>

namespace kestrivo {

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

}  // namespace kestrivo
