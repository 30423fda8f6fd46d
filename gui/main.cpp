#include <QApplication>
#include <QFileInfo>
#include <QStringList>
#include <string>
#include <vector>

#include "gui/console_text.h"
#include "gui/form1.h"
#include "gui/program.h"
#include "gui/start_options.h"

int main(int argc, char* argv[]) {
    using kestrivo::windows::read_start_options;
    using kestrivo::windows::StartOptions;

    // Answered before any window system starts, so that they need no display.
    const StartOptions start = read_start_options(std::vector<std::string>(argv + 1, argv + argc));
    if (start.exit_status) {
        kestrivo::windows::show_console_text(start.text, start.is_error);
        return *start.exit_status;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationVersion(QStringLiteral(KESTRIVO_VERSION));
    // Lets the desktop match the window with the entry that started it, for its icon and name.
    QApplication::setDesktopFileName(QStringLiteral(KESTRIVO_APP_ID));
    kestrivo::windows::prepare_application(app);

    kestrivo::windows::Form1 form1;
    form1.show();
    // The ROM's name once more from Qt's arguments, which on Windows hold it as the wide command
    // line gave it; as the dialog would return it: a full path, whose folder it shows next time.
    std::vector<std::string> arguments;
    for (const QString& argument : QApplication::arguments().mid(1)) {
        arguments.push_back(argument.toStdString());
    }
    if (const StartOptions again = read_start_options(arguments); again.rom) {
        form1.open_path(QFileInfo(QString::fromStdString(*again.rom)).absoluteFilePath());
    }
    return QApplication::exec();
}
