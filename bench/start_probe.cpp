// Starts one window and ends as soon as it is on the screen, so that the start-up benchmark can
// time and weigh the whole process: "bare" is an empty Qt window of the same size, "text" the
// same with one line of text (the cost of the first font), "form1" the main window as the
// program starts it, and "form1_icons_at_once" the same with the pictures of its title bar icon
// and of the menu bar's extension arrow read before it shows, as the start did before they were
// read on first use. Given a second argument, it writes its peak memory in KiB to that file: the
// peak the parent sees through wait4 starts from the parent's own, which the spawn carried over.
// Given a ROM as the third, the main window opens it as the program does with a ROM named on its
// command line, and is done once it shows the ROM.
#include <QApplication>
#include <QLabel>
#include <QStyle>
#include <QTimer>
#include <QWindow>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "gui/form1.h"
#include "gui/program.h"

namespace {

// The high-water mark of this process's own memory since it began.
std::string peak_kib() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) return std::to_string(std::stol(line.substr(6)));
    }
    return "0";
}

}  // namespace

int main(int argc, char* argv[]) {
    const char* which = argc > 1 ? argv[1] : "form1";
    const char* peak_file = argc > 2 ? argv[2] : nullptr;
    const char* rom = argc > 3 ? argv[3] : nullptr;
    QApplication app(argc, argv);
    std::unique_ptr<QWidget> window;
    if (std::strncmp(which, "form1", 5) != 0) {
        window = std::make_unique<QWidget>();
        window->resize(560, 349);
        if (std::strcmp(which, "text") == 0) new QLabel(QStringLiteral("Keins"), window.get());
    } else {
        kestrivo::windows::prepare_application(app);
        auto form1 = std::make_unique<kestrivo::windows::Form1>();
        if (rom) {
            form1->show();
            form1->open_path(QString::fromLocal8Bit(rom));
        }
        window = std::move(form1);
        if (std::strcmp(which, "form1_icons_at_once") == 0) {
            window->windowIcon().availableSizes();
            QApplication::style()
                ->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, nullptr, window.get())
                .availableSizes();
        }
    }
    window->show();
    // Done once the window is exposed and its first frame has been painted.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &app, [&] {
        if (!window->windowHandle() || !window->windowHandle()->isExposed()) return;
        if (peak_file) std::ofstream(peak_file) << peak_kib() << '\n';
        QApplication::quit();
    });
    poll.start(0);
    return QApplication::exec();
}
