#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <cstdio>

#include "windows/form1.h"
#include "windows/program.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationVersion(QStringLiteral(KESTRIVO_VERSION));
    // Lets the desktop match the window with the entry that started it, for its icon and name.
    QApplication::setDesktopFileName(QStringLiteral(KESTRIVO_APP_ID));
    kestrivo::windows::prepare_application(app);

    // Qt's own texts of --help and --version speak German through the translation loaded above.
    QCommandLineParser options;
    options.setApplicationDescription(
        QStringLiteral("Ändert die drei Starter-Pokémon von Pokémon Rubin und Saphir."));
    options.addHelpOption();
    options.addVersionOption();
    options.addPositionalArgument(QStringLiteral("ROM"),
                                  QStringLiteral("Öffnet diese ROM gleich beim Start, wie „ROM "
                                                 "Öffnen“ mit diesem Namen."),
                                  QStringLiteral("[ROM]"));
    options.process(app);
    const QStringList roms = options.positionalArguments();
    if (roms.size() > 1) {
        std::fputs("kestrivo: Es kann nur eine ROM geöffnet werden.\n", stderr);
        return 1;
    }

    kestrivo::windows::Form1 form1;
    form1.show();
    // As the dialog would return it: a full path, whose folder it shows at its next opening.
    if (!roms.isEmpty()) form1.open_path(QFileInfo(roms.front()).absoluteFilePath());
    return QApplication::exec();
}
