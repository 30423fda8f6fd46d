#include "windows/look.h"

#include <QStringList>
#include <cmath>

namespace kestrivo::windows {

namespace {

// Sizes are held in pixels as Windows does at 96 dots per inch, so that the texts fill the fixed
// boxes the same way whatever the screen's resolution says.
int pixel_size(double points) {
    return static_cast<int>(std::lround(points * 96.0 / 72.0));
}

// Liberation Sans has Arial's metrics. Windows has the designed faces; elsewhere only the stand-in
// is named, which spares a search through the system's fonts for faces that are not there.
QFont font(const QStringList& designed, double points) {
    QFont result;
#ifdef Q_OS_WIN
    result.setFamilies(designed + QStringList{QStringLiteral("Arial")});
#else
    Q_UNUSED(designed);
    result.setFamilies({QStringLiteral("Liberation Sans")});
#endif
    result.setStyleHint(QFont::SansSerif);
    result.setPixelSize(pixel_size(points));
    return result;
}

QFont ms_sans_serif(double points) {
    // The bitmap face, then its TrueType successor, which font engines that skip bitmaps can use.
    QFont result =
        font({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif")}, points);
#ifndef Q_OS_WIN
    // MS Sans Serif runs about 4 % narrower than Arial; the stand-in drawn that much narrower
    // breaks the texts into the same lines as the designed face does in the same boxes.
    result.setStretch(96);
#endif
    return result;
}

}  // namespace

QFont font_of(unsigned look) {
    if (look & title) return font({QStringLiteral("Arial")}, 14.25);
    QFont result = ms_sans_serif(look & large ? 13.5 : 8.25);
    if (look & bold) result.setBold(true);
    if (look & link) result.setUnderline(true);
    return result;
}

}  // namespace kestrivo::windows
