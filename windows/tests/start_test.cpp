// The main window's start, in a process of its own: what it loads is all that this process loaded.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenuBar>
#include <QStringList>
#include <QTest>
#include <fstream>
#include <string>

#include "windows/form1.h"
#include "windows/program.h"

namespace kestrivo::windows {
namespace {

// The image plugins that this process has loaded, by file name.
QStringList loaded_image_plugins() {
    QStringList plugins;
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        const std::size_t at = line.find("/imageformats/");
        if (at == std::string::npos) continue;
        const QString name = QString::fromStdString(line.substr(at + 14));
        if (!plugins.contains(name)) plugins << name;
    }
    plugins.sort();
    return plugins;
}

TEST(Start, TheShownMainWindowLoadsOnlyTheImagePluginsOfItsOwnPictures) {
    prepare_application(*qApp);
    Form1 form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    ASSERT_FALSE(form.menuBar()->actions().isEmpty());
    // Its icons are .ico files and its logos GIF pictures.
    for (const QString& plugin : loaded_image_plugins()) {
        EXPECT_TRUE(plugin == "libqico.so" || plugin == "libqgif.so") << plugin.toStdString();
    }
}

}  // namespace
}  // namespace kestrivo::windows
