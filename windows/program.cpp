#include "windows/program.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace kestrivo::windows {

void prepare_application(QApplication& app) {
    // The classic look that the windows were designed in: a frame's caption sits in its border,
    // where the controls inside leave room for it.
    QApplication::setStyle(QStringLiteral("Windows"));

    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    auto* qt_texts = new QTranslator(&app);
    if (qt_texts->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(qt_texts);
    }
}

}  // namespace kestrivo::windows
