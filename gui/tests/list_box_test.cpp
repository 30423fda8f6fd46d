/*
 * Checks ListBox by itself in a shown, active window with five rows. click is sent once for each
 * real change of the position, whether made by code, mouse or keys, and no user input can clear a
 * choice once made.
 */
#include "gui/list_box.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

namespace kestrivo::windows {
namespace {

// A shown, active window with a list of five names.
class ListBoxTest : public ::testing::Test {
  protected:
    // Waiting for activation matters because hasFocus() only reports true inside the active
    // window.
    ListBoxTest() {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(list);
        list->addItems({"A", "B", "C", "D", "E"});
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    QPoint row_centre(int row) const { return list->visualItemRect(list->item(row)).center(); }

    QWidget window;
    ListBox* list = new ListBox(&window);
    // Members are built before the constructor body runs, so the spy already listens while the
    // rows are added; the tests' counts show that adding rows sends nothing.
    QSignalSpy clicks{list, &ListBox::click};
};

TEST_F(ListBoxTest, FocusAloneSelectsNothing) {
    list->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    ASSERT_TRUE(list->hasFocus());
    EXPECT_EQ(list->position(), -1);
    EXPECT_FALSE(list->currentIndex().isValid());
    EXPECT_EQ(clicks.count(), 0);

    // The first arrow key then chooses the first name, not the second.
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(list->position(), 0);
    EXPECT_EQ(clicks.count(), 1);
}

// Only rows 0 to 4 and -1 are accepted: 5, 99 and -2 leave the position alone and send nothing.
TEST_F(ListBoxTest, CodeNotifiesOnARealMoveOnly) {
    list->set_position(2);
    EXPECT_EQ(clicks.count(), 1);
    list->set_position(2);
    EXPECT_EQ(clicks.count(), 1);
    list->set_position(-1);
    EXPECT_EQ(list->position(), -1);
    EXPECT_EQ(clicks.count(), 2);
    for (int outside : {5, 99, -2}) list->set_position(outside);
    EXPECT_EQ(list->position(), -1);
    EXPECT_EQ(clicks.count(), 2);
}

TEST_F(ListBoxTest, NotificationRunsInsideTheSelection) {
    int seen = -2;
    // The handler reads position() while click is being sent and sees 3, so the position is stored
    // before notifying.
    QObject::connect(list, &ListBox::click, list, [&] { seen = list->position(); });
    list->set_position(3);
    EXPECT_EQ(seen, 3);
}

TEST_F(ListBoxTest, MouseAndKeyboardMoveTheChoiceButCannotClearIt) {
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row_centre(1));
    EXPECT_EQ(list->position(), 1);
    EXPECT_EQ(clicks.count(), 1);

    // In a plain list, a Ctrl-click on the chosen row, a click below the last row or Ctrl+Space
    // would each deselect; here the choice and the count stay.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, row_centre(1));
    EXPECT_EQ(list->position(), 1);
    const QPoint empty_space(5, list->viewport()->height() - 3);
    ASSERT_FALSE(list->indexAt(empty_space).isValid());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, empty_space);
    EXPECT_EQ(list->position(), 1);
    QTest::keyClick(list, Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(list->position(), 1);
    EXPECT_EQ(clicks.count(), 1);

    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(list->position(), 2);
    QTest::keyClick(list, Qt::Key_End);
    EXPECT_EQ(list->position(), 4);
    EXPECT_EQ(clicks.count(), 3);
}

// clear() notifies because the position falls to -1; refilling the list sends nothing.
TEST_F(ListBoxTest, EmptyingDropsTheChoiceAndSaysSo) {
    list->set_position(2);
    list->clear();
    EXPECT_EQ(list->position(), -1);
    EXPECT_EQ(clicks.count(), 2);
    list->addItems({"A", "B", "C"});
    EXPECT_EQ(clicks.count(), 2);
    list->set_position(2);  // the same row as before the emptying is a new choice
    EXPECT_EQ(clicks.count(), 3);
}

}  // namespace
}  // namespace kestrivo::windows
