#include "windows/look.h"

#include <QFontDatabase>
#include <QStringList>
#include <cmath>

namespace kestrivo::windows {

namespace {

// Sizes are held in pixels as Windows does at 96 dots per inch, so that the texts fill the fixed
// boxes the same way whatever the screen's resolution says.
int pixel_size(double points) {
    return static_cast<int>(std::lround(points * 96.0 / 72.0));
}

// Liberation Sans has Arial's metrics. Windows has the designed faces, and Arial after them; a
// Windows without them (Wine) may have Liberation Sans. Elsewhere only the stand-in is named, which
// spares a search through the system's fonts for faces that are not there.
QFont font(const QStringList& designed, double points) {
    QFont result;
#ifdef Q_OS_WIN
    result.setFamilies(designed +
                       QStringList{QStringLiteral("Arial"), QStringLiteral("Liberation Sans")});
#else
    Q_UNUSED(designed);
    result.setFamilies({QStringLiteral("Liberation Sans")});
#endif
    result.setStyleHint(QFont::SansSerif);
    result.setPixelSize(pixel_size(points));
    return result;
}

// Whether the system has MS Sans Serif or its TrueType successor: Windows has both; Wine without
// Microsoft's fonts, and every other system, neither.
bool has_ms_sans_serif() {
#ifdef Q_OS_WIN
    static const bool found = QFontDatabase::hasFamily(QStringLiteral("MS Sans Serif")) ||
                              QFontDatabase::hasFamily(QStringLiteral("Microsoft Sans Serif"));
    return found;
#else
    return false;
#endif
}

QFont ms_sans_serif(double points) {
    // The bitmap face, then its TrueType successor, which font engines that skip bitmaps can use.
    QFont result =
        font({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif")}, points);
    // MS Sans Serif runs about 4 % narrower than Arial; where it is missing, the stand-in drawn
    // that much narrower breaks the texts into the same lines as the designed face does in the
    // same boxes.
    if (has_ms_sans_serif()) return result;
#ifdef Q_OS_WIN
    // On Windows the stand-in runs 4 % closer instead: GDI narrows a face only by whole pixels of
    // its average width (at 11 pixels by one in six), and Qt's FreeType engine for Windows not at
    // all. Closer spacing gives the same lines with every font engine.
    result.setLetterSpacing(QFont::PercentageSpacing, 96);
#else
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
