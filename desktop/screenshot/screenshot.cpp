// The picture of the main window that the README and the AppStream metadata show: the real window
// with a ROM of our own open, drawn offscreen, so that it is made anew whenever the window changes.
//
//   kestrivo_screenshot FILE.png           writes the picture
//   kestrivo_screenshot --check FILE.png   fails unless FILE.png shows the window as it is now
//   kestrivo_screenshot --rom FILE.gba     writes only the ROM, to open it in the program by hand
#include <QApplication>
#include <QImage>
#include <QString>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>

#include "gui/form1.h"
#include "gui/program.h"
#include "screenshot_rom.h"

namespace {

QImage window_with_rom() {
    QTemporaryDir folder;
    const std::filesystem::path rom =
        std::filesystem::path(folder.path().toStdU16String()) / "rubin.gba";
    kestrivo::screenshot::write_screenshot_rom(rom);
    kestrivo::windows::Form1 form;
    form.show();
    form.open_path(QString::fromStdU16String(rom.u16string()));
    QApplication::processEvents();
    return form.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

}  // namespace

int main(int argc, char* argv[]) {
    // Drawn offscreen: the same pixels on every machine with the same fonts.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    kestrivo::windows::prepare_application(app);
    const bool check = argc == 3 && std::strcmp(argv[1], "--check") == 0;
    if (argc == 3 && std::strcmp(argv[1], "--rom") == 0) {
        kestrivo::screenshot::write_screenshot_rom(argv[2]);
        return 0;
    }
    if (argc != 2 && !check) {
        std::fprintf(stderr, "usage: kestrivo_screenshot [--check] FILE.png | --rom FILE.gba\n");
        return 2;
    }
    const QString file = QString::fromLocal8Bit(argv[argc - 1]);
    const QImage shot = window_with_rom();
    if (!check) {
        if (shot.save(file, "PNG")) return 0;
        std::fprintf(stderr, "kestrivo_screenshot: cannot write %s\n", argv[argc - 1]);
        return 1;
    }
    if (QImage(file).convertToFormat(QImage::Format_RGB32) == shot) return 0;
    std::fprintf(stderr,
                 "%s no longer shows the main window as it is: make it anew with "
                 "cmake --build build --target screenshot\n",
                 argv[argc - 1]);
    return 1;
}
