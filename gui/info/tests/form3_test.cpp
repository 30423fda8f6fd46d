// The About window: its button, its two mail links and their pointers, its etched line.
#include "gui/info/form3.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <memory>
#include <string>
#include <vector>

#include "gui/info/info_windows.h"
#include "windows_under_test.h"

namespace kestrivo::windows {
namespace {

using testing::settle;
using testing::the_shown_window;
using testing::windows_named;

// Closes every window after each test, so a window opened by show_form3 does not carry over.
class Form3Test : public ::testing::Test {
  protected:
    void TearDown() override { testing::close_all_windows(); }
};

// Each key gets a new window, because the last one was deleted on close. OK must hold the focus,
// and keyPressEvent turns all three keys into its click, which closes the window.
TEST_F(Form3Test, EnterAndEscapeCloseItLikeOk) {
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        show_form3();
        QWidget* window = the_shown_window("Form3");
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        QWidget* focus = QApplication::focusWidget();
        ASSERT_EQ(focus, window->findChild<QPushButton*>("cmdOK"));

        QTest::keyClick(focus, key);
        settle();
        EXPECT_TRUE(windows_named("Form3").empty()) << QTest::toString(key);
    }
}

TEST_F(Form3Test, TheWarningEndsWithABlankAndKeepsItsUmlaut) {
    Form3 window;
    auto* warning = window.findChild<QLabel*>("lblDisclaimer");
    ASSERT_NE(warning, nullptr);
    EXPECT_EQ(warning->text(),
              QString::fromUtf8("Warnung: Naja, ihr wisst schon, Warnung net ändern. "));
}

// A link label's object name, the exact link a click must hand on, and the pointer picture it must
// wear.
struct Link {
    const char* label;
    const char* link;
    const char* pointer;
};

const Link links[] = {
    {"Label6", "Mailto:varn@example.org", ":/pictures/pointer_varn.ico"},
    {"Label11", "Mailto:r@example.org", ":/pictures/pointer_odrik.ico"},
};

// The About window shown, with its links handed to a list instead of the system.
class Form3Links : public Form3Test {
  protected:
    // The LinkOpener records each link in handed, so no mail program is started.
    void SetUp() override {
        window = std::make_unique<Form3>(
            [this](const std::string& link) { handed.push_back(link); });
        window->show();
    }
    // Gone before the closing of all windows, which would delete it a second time.
    void TearDown() override {
        window.reset();
        Form3Test::TearDown();
    }

    QLabel* label(const char* name) const {
        auto* found = window->findChild<QLabel*>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    std::vector<std::string> handed;
    std::unique_ptr<Form3> window;
};

// Clicks each link twice and clears handed before each click, so every click must hand on exactly
// one link. open_contact leaves the window open.
TEST_F(Form3Links, EachClickOnALinkHandsOnExactlyOneMailtoLink) {
    for (const Link& link : links) {
        QLabel* shown = label(link.label);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ("Mailto:" + shown->text().toStdString(), link.link);
        for (int click = 1; click <= 2; ++click) {
            handed.clear();
            QTest::mouseClick(shown, Qt::LeftButton);
            EXPECT_EQ(handed, std::vector<std::string>{link.link}) << link.label;
            EXPECT_TRUE(window->isVisible());
        }
    }
}

TEST_F(Form3Links, ADoubleClickOnALinkHandsOnOneLink) {
    QLabel* shown = label("Label6");
    ASSERT_NE(shown, nullptr);

    // What the system delivers for a double click: the second press comes with a double click.
    const QPointF at = shown->rect().center();
    // One link is expected for the whole sequence, so neither the second press nor the
    // double-click event may hand on another.
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                              QEvent::MouseButtonPress, QEvent::MouseButtonDblClick,
                              QEvent::MouseButtonRelease}) {
        // Presses and the double click carry the left button as held; a release carries none.
        const bool down = type != QEvent::MouseButtonRelease;
        QMouseEvent event(type, at, shown->mapToGlobal(at), Qt::LeftButton,
                          down ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(shown, &event);
    }
    EXPECT_EQ(handed, std::vector<std::string>{links[0].link});
}

// Press inside, release at (-5, -5) outside the label's top-left corner; the right click after it
// must not count either.
TEST_F(Form3Links, APressThatEndsOutsideTheLinkOpensNothing) {
    QLabel* shown = label("Label6");
    ASSERT_NE(shown, nullptr);

    QTest::mousePress(shown, Qt::LeftButton);
    QTest::mouseRelease(shown, Qt::LeftButton, {}, QPoint(-5, -5));
    QTest::mouseClick(shown, Qt::RightButton);
    EXPECT_TRUE(handed.empty());
}

// Records what reaches the desktop's handler of mailto URLs.
class MailHandler : public QObject {
    Q_OBJECT

  public:
    std::vector<QUrl> urls;

  public slots:
    // setUrlHandler calls this slot by the name "open" with the URL, so its name and parameter
    // must match that string.
    void open(const QUrl& url) { urls.push_back(url); }
};

// On Windows the link goes to the shell (shell_link_win32.cpp), which no test can stand in for.
#ifndef Q_OS_WIN
TEST_F(Form3Test, WithoutATestRecordTheLinkGoesToTheDesktop) {
    // Off Windows, open_mail_link goes through QDesktopServices::openUrl, which sends mailto URLs
    // to this handler. The handler is removed before the stack object goes away. QUrl keeps the
    // scheme in lower case, so "Mailto:" compares equal to "mailto:".
    MailHandler handler;
    QDesktopServices::setUrlHandler("mailto", &handler, "open");
    show_form3();
    QWidget* window = the_shown_window("Form3");
    ASSERT_NE(window, nullptr);

    QTest::mouseClick(window->findChild<QLabel*>("Label11"), Qt::LeftButton);
    QDesktopServices::unsetUrlHandler("mailto");

    ASSERT_EQ(handler.urls.size(), 1u);
    EXPECT_EQ(handler.urls.front(), QUrl("mailto:r@example.org"));
    EXPECT_TRUE(window->isVisible());
}
#endif

// Each link must have a bitmap cursor showing its own picture with the hot spot at (16, 16); every
// other child and the window itself keep the arrow.
TEST_F(Form3Test, EachLinkHasItsOwnPointerAndNothingElseHasOne) {
    Form3 window;
    std::vector<QImage> pictures;
    for (const Link& link : links) {
        auto* label = window.findChild<QLabel*>(link.label);
        ASSERT_NE(label, nullptr);
        const QCursor pointer = label->cursor();
        // Both sides go to ARGB32, so the comparison is of pixels, not of the format the icon
        // loaded in.
        const QImage expected =
            QPixmap(link.pointer).toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(expected.isNull()) << link.pointer;
        EXPECT_EQ(pointer.shape(), Qt::BitmapCursor);
        EXPECT_EQ(pointer.pixmap().toImage().convertToFormat(QImage::Format_ARGB32), expected);
        EXPECT_EQ(pointer.hotSpot(), QPoint(16, 16)) << "the picture's centre";
        pictures.push_back(expected);
    }
    EXPECT_NE(pictures[0], pictures[1]);

    for (QWidget* other : window.findChildren<QWidget*>()) {
        if (other->objectName() == "Label6" || other->objectName() == "Label11") continue;
        EXPECT_EQ(other->cursor().shape(), Qt::ArrowCursor) << other->objectName().toStdString();
    }
    EXPECT_EQ(window.cursor().shape(), Qt::ArrowCursor);
}

// A grey line with a white one just below it, from the left edge to 28 pixels short of the right.
TEST_F(Form3Test, TheEtchedLineIsGreyOverWhite) {
    // At 15 twips a pixel, which these numbers fit, the white line at 3495 is row 233. Being 2
    // wide and growing upward, it fills rows 232 and 233. The grey line at 3480 is row 232 and is
    // drawn after it, over the white. x2 = 7200 twips is 480 pixels, so columns 0 to 479 are
    // covered and 480 is not.
    Form3 window;
    const QImage image = window.grab().toImage();
    const QColor face = window.palette().color(QPalette::Window);
    // With a white face, the white row could not be told from the background.
    ASSERT_NE(face, QColor(Qt::white));
    for (int x : {0, 240, 479}) {
        EXPECT_EQ(image.pixelColor(x, 231), face) << x;
        EXPECT_EQ(image.pixelColor(x, 232), QColor(128, 128, 128)) << x;
        EXPECT_EQ(image.pixelColor(x, 233), QColor(Qt::white)) << x;
        EXPECT_EQ(image.pixelColor(x, 234), face) << x;
    }
    EXPECT_EQ(image.pixelColor(480, 232), face);
    EXPECT_EQ(image.pixelColor(480, 233), face);
}

}  // namespace
}  // namespace kestrivo::windows

#include "form3_test.moc"
