#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>

#include "windows/console_text.h"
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
    // As QCommandLineParser::process() answers, but through show_console_text(), which also
    // reaches the user of the Windows program, which has no console of its own.
    const auto answer = [](const QString& text, bool is_error) {
        kestrivo::windows::show_console_text(text.toStdString(), is_error);
    };
    const QString name = QCoreApplication::applicationName();
    if (!options.parse(QCoreApplication::arguments())) {
        answer(name + QStringLiteral(": ") + options.errorText() + QLatin1Char('\n'), true);
        return 1;
    }
    if (options.isSet(QStringLiteral("help")) || options.isSet(QStringLiteral("help-all"))) {
        answer(options.helpText(), false);
        return 0;
    }
    if (options.isSet(QStringLiteral("version"))) {
        answer(name + QLatin1Char(' ') + QCoreApplication::applicationVersion() + QLatin1Char('\n'),
               false);
        return 0;
    }
    const QStringList roms = options.positionalArguments();
    if (roms.size() > 1) {
        answer(QStringLiteral("kestrivo: Es kann nur eine ROM geöffnet werden.\n"), true);
        return 1;
    }

    kestrivo::windows::Form1 form1;
    form1.show();
    // As the dialog would return it: a full path, whose folder it shows at its next opening.
    if (!roms.isEmpty()) form1.open_path(QFileInfo(roms.front()).absoluteFilePath());
    return QApplication::exec();
}
