// Showing and unloading the two information windows, as the main window's menu does it.
#include "gui/info/info_windows.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTest>

#include "windows_under_test.h"

namespace kestrivo::windows {
namespace {

using testing::settle;
using testing::the_shown_window;
using testing::windows_named;

// Each parameter names a window's object name, which windows_named and the_shown_window match
// against top-level widgets, its show and unload entry points, and the fixed client size in pixels
// that the window must have.
struct InfoWindow {
    const char* name;
    void (*show)();
    void (*unload)();
    QSize client;
};

const InfoWindow form2{"Form2", show_form2, unload_form2, {567, 219}};
const InfoWindow form3{"Form3", show_form3, unload_form3, {508, 322}};

class InfoWindowTest : public ::testing::TestWithParam<InfoWindow> {
  protected:
    // Runs after every parameterised test, even one stopped by a failed ASSERT, so that a leftover
    // window cannot make the next test count two.
    void TearDown() override { testing::close_all_windows(); }
};

// The generator names each test after its window's name, so that a run reports
// ShowingTwiceLeavesOneWindowInFront/Form2 and /Form3.
INSTANTIATE_TEST_SUITE_P(BothWindows, InfoWindowTest, ::testing::Values(form2, form3),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_P(InfoWindowTest, ShowingTwiceLeavesOneWindowInFront) {
    GetParam().show();
    // A QPointer reads null once the window is deleted, so the comparison below also catches a
    // second show that replaces the window instead of reusing it.
    QPointer<QWidget> first = the_shown_window(GetParam().name);
    GetParam().show();
    settle();

    // The deferred deletions have run by now, so a replaced window would no longer be counted;
    // exactly one may remain.
    ASSERT_EQ(windows_named(GetParam().name).size(), 1u);
    EXPECT_EQ(the_shown_window(GetParam().name), first.data());
    // The second show must also bring the existing window to the front, not only keep it alive.
    EXPECT_TRUE(QTest::qWaitForWindowActive(first));
}

TEST_P(InfoWindowTest, StandsAloneWithoutOwnerOrModality) {
    GetParam().show();
    QWidget* window = the_shown_window(GetParam().name);
    ASSERT_NE(window, nullptr);

    EXPECT_EQ(window->parentWidget(), nullptr);
    EXPECT_EQ(window->windowModality(), Qt::NonModal);
    // Showing must not leave any modal widget active that would block the main window.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_P(InfoWindowTest, HasAFixedClientAreaAndNoMinimiseOrMaximiseButton) {
    GetParam().show();
    QWidget* window = the_shown_window(GetParam().name);
    ASSERT_NE(window, nullptr);

    // Equal size, minimum and maximum make the window impossible to resize.
    EXPECT_EQ(window->size(), GetParam().client);
    EXPECT_EQ(window->minimumSize(), GetParam().client);
    EXPECT_EQ(window->maximumSize(), GetParam().client);
    const Qt::WindowFlags flags = window->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowSystemMenuHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
}

// However the window went away, the next showing creates it anew.
TEST_P(InfoWindowTest, EachShowingAfterACloseCreatesANewWindow) {
    // The first round closes the window as its title bar would, through close(); the second closes
    // it through unload.
    for (bool by_title_bar : {true, false}) {
        GetParam().show();
        QPointer<QWidget> before = the_shown_window(GetParam().name);
        ASSERT_TRUE(before);
        if (by_title_bar) {
            before->close();
        } else {
            GetParam().unload();
        }
        // Shown again before the closed one is gone, and after.
        GetParam().show();
        settle();
        // Once settle has delivered the deferred deletion, the closed window must be gone, so the
        // window shown now is a new one.
        EXPECT_FALSE(before) << "closed by title bar: " << by_title_bar;
        ASSERT_EQ(windows_named(GetParam().name).size(), 1u);
        EXPECT_NE(the_shown_window(GetParam().name), nullptr);
        GetParam().unload();
        settle();
        // After unload and settle, no window of that name remains, whether shown or hidden.
        EXPECT_TRUE(windows_named(GetParam().name).empty());
    }
}

// Two unloads with no window may neither fail nor leave a window behind.
TEST_P(InfoWindowTest, UnloadingWithoutAWindowDoesNothing) {
    GetParam().unload();
    GetParam().unload();
    settle();
    EXPECT_TRUE(windows_named(GetParam().name).empty());
}

// This test is not parameterised, so it has no TearDown and closes the windows itself at its end.
TEST(InfoWindows, BothCanBeOpenAtOnceAndUnloadOnlyTheirOwn) {
    show_form2();
    show_form3();
    unload_form2();
    settle();

    EXPECT_TRUE(windows_named("Form2").empty());
    EXPECT_NE(the_shown_window("Form3"), nullptr);
    testing::close_all_windows();
}

}  // namespace
}  // namespace kestrivo::windows
