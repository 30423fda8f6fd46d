#pragma once

#include <QString>
#include <QWidget>
#include <vector>

namespace kestrivo::testing {

// The top-level windows of this name that exist, shown or not.
std::vector<QWidget*> windows_named(const QString& name);

// The one shown window of this name; fails the test and gives null when there is none or more.
QWidget* the_shown_window(const QString& name);

// Lets closed windows finish their deletion.
void settle();

// Closes and deletes every top-level window, so that each test starts with none.
void close_all_windows();

}  // namespace kestrivo::testing
