/*
 * Finds windows among Qt's top-level widgets by object name and clears them between tests. settle
 * delivers the pending deferred deletions, so windows deleted through deleteLater are gone before
 * a test counts them. close_all_windows closes every window, settles, then deletes whatever is
 * left.
 */
#include "windows_under_test.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>

namespace kestrivo::testing {

std::vector<QWidget*> windows_named(const QString& name) {
    std::vector<QWidget*> found;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() == name) found.push_back(window);
    }
    return found;
}

QWidget* the_shown_window(const QString& name) {
    std::vector<QWidget*> shown;
    for (QWidget* window : windows_named(name)) {
        if (window->isVisible()) shown.push_back(window);
    }
    // This is EXPECT rather than ASSERT, so the helper reports the failure and still returns,
    // handing back null.
    EXPECT_EQ(shown.size(), 1u) << name.toStdString();
    return shown.size() == 1 ? shown.front() : nullptr;
}

void settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void close_all_windows() {
    QApplication::closeAllWindows();
    settle();
    std::vector<QPointer<QWidget>> left;
    for (QWidget* window : QApplication::topLevelWidgets()) left.emplace_back(window);
    // Deleting one window can delete another top-level window it owns; that window's QPointer then
    // reads null, and deleting null does nothing.
    for (const QPointer<QWidget>& window : left) delete window.data();
}

}  // namespace kestrivo::testing
