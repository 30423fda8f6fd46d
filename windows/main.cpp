#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "windows/form1.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // The classic look that the windows were designed in: a frame's caption sits in its border,
    // where the controls inside leave room for it.
    QApplication::setStyle(QStringLiteral("Windows"));

    // The window is German, and so are the texts of Qt's own dialogs and buttons.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QTranslator qt_texts;
    if (qt_texts.load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(&qt_texts);
    }

    kestrivo::windows::Form1 form1;
    form1.show();
    return QApplication::exec();
}
