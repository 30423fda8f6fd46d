#include "gui/look.h"

#include <QFontDatabase>
#include <QFontMetrics>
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

#ifdef Q_OS_WIN
// Whether Windows has MS Sans Serif or its TrueType successor; Wine without Microsoft's fonts has
// neither.
bool has_ms_sans_serif() {
    static const bool found = QFontDatabase::hasFamily(QStringLiteral("MS Sans Serif")) ||
                              QFontDatabase::hasFamily(QStringLiteral("Microsoft Sans Serif"));
    return found;
}

// Whether a word-wrapped label draws the whole of its text inside its box in that face.
bool fits(const QFont& face, const QString& text, QSize box) {
    const QRect needed =
        QFontMetrics(face).boundingRect(QRect(0, 0, box.width(), 1000), Qt::TextWordWrap, text);
    return needed.width() <= box.width() && needed.height() <= box.height();
}
#endif

}  // namespace

QFont font_of(unsigned look) {
    if (look & title) return font({QStringLiteral("Arial")}, 14.25);
    QFont result = ms_sans_serif(look & large ? 13.5 : 8.25);
    if (look & bold) result.setBold(true);
    if (look & link) result.setUnderline(true);
    return result;
}

QFont font_of(unsigned look, const QString& text, QSize box) {
    QFont result = font_of(look);
#ifdef Q_OS_WIN
    // Windows draws glyphs at whole pixels and narrows a face only by whole pixels of its average
    // width, so a stand-in run 4 % closer loses a pixel between some letters ("l:" touch). It is
    // drawn closer only in the boxes its text would not fit otherwise.
    if (!(look & title) && !has_ms_sans_serif() && !fits(result, text, box)) {
        result.setLetterSpacing(QFont::PercentageSpacing, 96);
    }
#else
    Q_UNUSED(text);
    Q_UNUSED(box);
#endif
    return result;
}

}  // namespace kestrivo::windows
