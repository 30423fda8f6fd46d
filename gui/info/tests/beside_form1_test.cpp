// The information windows beside the main window: its menu opens them, closing them leaves the
// main window as it was, and closing the main window closes them.
#include <gtest/gtest.h>

#include <QAction>
#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>

#include "gui/info/info_windows.h"
#include "gui/list_box.h"
#include "gui/tests/form1_fixture.h"
#include "windows_under_test.h"

namespace kestrivo::windows {
namespace {

using testing::settle;
using testing::the_shown_window;
using testing::windows_named;

// Everything of the main window that a user sees or can use, one line per control.
QStringList state_of(const QWidget& form) {
    // Both lists and their order come from findChildren, so two snapshots of an unchanged window
    // match line by line. A closing that changes any text, a list's count or position, an action's
    // state or any visibility shows up as a differing line.
    QStringList state;
    // The bools go through arg as integers, so a line reads "Label2 enabled=1 visible=1
    // text=POKEMON RUBY", the form that the ROM check below looks for.
    auto common = [](const QWidget& widget) {
        return QStringLiteral("%1 enabled=%2 visible=%3")
            .arg(widget.objectName())
            .arg(widget.isEnabled())
            .arg(widget.isVisible());
    };
    for (const QLabel* label : form.findChildren<QLabel*>()) {
        state << common(*label) + " text=" + label->text();
    }
    for (const QLineEdit* field : form.findChildren<QLineEdit*>()) {
        state << common(*field) + " text=" + field->text();
    }
    for (const ListBox* list : form.findChildren<ListBox*>()) {
        state
            << common(*list) +
                   QStringLiteral(" items=%1 position=%2").arg(list->count()).arg(list->position());
    }
    // Actions have no widget of their own, so they give enabled and checked instead; checked
    // catches a closing that flips rival or oak.
    for (const QAction* action : form.findChildren<QAction*>()) {
        state << QStringLiteral("%1 enabled=%2 checked=%3")
                     .arg(action->objectName())
                     .arg(action->isEnabled())
                     .arg(action->isChecked());
    }
    state << common(form);
    return state;
}

class BesideForm1 : public Form1Test {
  protected:
    BesideForm1() { form->show(); }
    // Unloads both windows and settles, so windows deleted on close are gone before the next test
    // counts windows by name.
    ~BesideForm1() override {
        unload_form2();
        unload_form3();
        settle();
    }
};

// show_or_raise makes a window only when none is visible, so each second choice only raises the
// first. Form3, chosen last, must end up active.
TEST_F(BesideForm1, ChoosingEachMenuItemTwiceGivesOneWindowOfEach) {
    for (const char* item : {"learn", "learn", "info", "info"}) action(item)->trigger();
    settle();

    EXPECT_EQ(windows_named("Form2").size(), 1u);
    ASSERT_EQ(windows_named("Form3").size(), 1u);
    EXPECT_TRUE(windows_named("Form2").front()->isVisible());
    EXPECT_TRUE(QTest::qWaitForWindowActive(windows_named("Form3").front()));
    EXPECT_TRUE(form->isVisible());
}

// One way of closing: the menu item that opens the window, the window's object name, and what the
// user does to close it.
struct Closing {
    const char* menu_item;
    const char* window;
    std::function<void(QWidget&)> close;
};

// Every way the user closes either window.
const Closing closings[] = {
    {"learn", "Form2", [](QWidget& window) { window.close(); }},  // title bar
    {"info", "Form3", [](QWidget& window) { window.close(); }},
    {"info", "Form3", [](QWidget& window) { window.findChild<QPushButton*>("cmdOK")->click(); }},
    {"info", "Form3",
     [](QWidget& window) { QTest::keyClick(window.focusWidget(), Qt::Key_Return); }},
    {"info", "Form3",
     [](QWidget& window) { QTest::keyClick(window.focusWidget(), Qt::Key_Escape); }},
};

TEST_F(BesideForm1, ClosingEitherWindowChangesNothingInTheMainWindow) {
    // A loaded ROM and a list moved to 25 give the snapshot content that a closing could disturb.
    // The assertion proves that the ROM's name reached Label2 before anything is compared.
    open(rom("ruby.gba", "POKEMON RUBY", "AXVE", ruby_e_table, {4, 1, 7, 0, 9, 0}));
    list(2)->set_position(25);
    const QStringList before = state_of(*form);
    ASSERT_TRUE(before.join('\n').contains("Label2 enabled=1 visible=1 text=POKEMON RUBY"));

    // All five closings run on one main window, each compared with the same first snapshot, so a
    // change left by an earlier closing also fails the later ones.
    for (const Closing& closing : closings) {
        action(closing.menu_item)->trigger();
        QWidget* window = the_shown_window(closing.window);
        ASSERT_NE(window, nullptr);
        closing.close(*window);
        settle();
        EXPECT_TRUE(windows_named(closing.window).empty()) << closing.window;
        EXPECT_EQ(state_of(*form), before) << closing.window;
    }
}

TEST_F(BesideForm1, ClosingTheMainWindowClosesBoth) {
    action("learn")->trigger();
    action("info")->trigger();

    // close() returns true only if the main window accepted the close; both information windows
    // must then be gone as well.
    EXPECT_TRUE(form->close());
    settle();
    EXPECT_TRUE(windows_named("Form2").empty());
    EXPECT_TRUE(windows_named("Form3").empty());
}

// The About window's links wear the pointers of the main window's credit names.
TEST_F(BesideForm1, EachLinkHasThePointerOfItsAuthorsCreditName) {
    action("info")->trigger();
    QWidget* about = the_shown_window("Form3");
    ASSERT_NE(about, nullptr);
    // Compares the cursors' pictures as images across the two windows; a link without a pointer of
    // its own would not match.
    auto image = [](const QWidget& window, const char* label) {
        return window.findChild<QLabel*>(label)->cursor().pixmap().toImage();
    };
    EXPECT_EQ(image(*about, "Label6"), image(*form, "Label11"));  // Varn
    EXPECT_EQ(image(*about, "Label11"), image(*form, "Label9"));  // Odrik
}

}  // namespace
}  // namespace kestrivo::windows
