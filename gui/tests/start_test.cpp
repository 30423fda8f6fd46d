// The main window's start, in a process of its own: what it loads is all that this process loaded.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenuBar>
#include <QStringList>
#include <QTest>
#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#ifdef Q_OS_WIN
// clang-format off
#include <windows.h>
#include <psapi.h>
// clang-format on
#endif

#include "gui/form1.h"
#include "gui/program.h"

namespace kestrivo::windows {
namespace {

// The image plugins that this process has loaded, by file name.
#ifdef Q_OS_WIN
QStringList loaded_image_plugins() {
    QStringList plugins;
    std::vector<HMODULE> modules(1024);
    DWORD needed = 0;
    const HANDLE process = ::GetCurrentProcess();
    const auto size = static_cast<DWORD>(modules.size() * sizeof(HMODULE));
    if (!::EnumProcessModules(process, modules.data(), size, &needed)) return plugins;
    modules.resize(std::min<std::size_t>(modules.size(), needed / sizeof(HMODULE)));
    for (HMODULE module : modules) {
        wchar_t path[MAX_PATH];
        const DWORD length = ::GetModuleFileNameW(module, path, MAX_PATH);
        const QString file = QString::fromWCharArray(path, static_cast<qsizetype>(length));
        const qsizetype at = file.lastIndexOf(QStringLiteral("\\imageformats\\"));
        if (at >= 0) plugins << file.mid(at + 14);
    }
    plugins.sort();
    return plugins;
}
#else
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
#endif

// The file names of Qt's own image plugins for .ico and GIF pictures.
#ifdef Q_OS_WIN
const QStringList own_image_plugins{QStringLiteral("qgif.dll"), QStringLiteral("qico.dll")};
#else
const QStringList own_image_plugins{QStringLiteral("libqgif.so"), QStringLiteral("libqico.so")};
#endif

TEST(Start, TheShownMainWindowLoadsOnlyTheImagePluginsOfItsOwnPictures) {
    prepare_application(*qApp);
    Form1 form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    ASSERT_FALSE(form.menuBar()->actions().isEmpty());
    // Its icons are .ico files and its logos GIF pictures.
    const QStringList loaded = loaded_image_plugins();
    EXPECT_FALSE(loaded.isEmpty());
    for (const QString& plugin : loaded) {
        EXPECT_TRUE(own_image_plugins.contains(plugin)) << plugin.toStdString();
    }
}

}  // namespace
}  // namespace kestrivo::windows
