// The help-tip window's texts and how they lie over each other.
#include "gui/info/form2.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>

namespace kestrivo::windows {
namespace {

// EXPECT rather than ASSERT, since an assertion cannot end a function that returns a value;
// callers must check the null it may give back.
QLabel* label(const QWidget& window, const char* name) {
    auto* found = window.findChild<QLabel*>(name);
    EXPECT_NE(found, nullptr) << name;
    return found;
}

TEST(Form2, BlanksAndGermanLettersSurviveInTheTexts) {
    Form2 window;
    EXPECT_EQ(label(window, "Label4")->text(),
              QString::fromUtf8("Swellow hat den Wert 305 in Dezimal. OK. Zieht von diesen 305  "
                                "255 ab. (305 - 255 = 50) Diese 50 wandelt ihr dann in Hex um. "
                                "(50dez = 32hex)"));
    EXPECT_EQ(label(window, "Label7")->text(), QString::fromUtf8("Bis zum nächsten Lerntipp"));
    EXPECT_EQ(window.findChild<QGroupBox*>("Frame4")->title(), "Lerntipp");
    EXPECT_EQ(window.windowTitle(), "Varns Lerntipp");
}

// The signature's box covers the lower part of the closing line's opaque box.
TEST(Form2, SignatureLiesWhollyVisibleOverTheClosingLine) {
    Form2 window;
    QLabel* signature = label(window, "Label8");
    QLabel* closing = label(window, "Label7");
    ASSERT_TRUE(signature && closing);
    // Both labels are children of Frame4, so their geometries share one coordinate space and the
    // intersection is the overlapped area.
    const QRect overlap = signature->geometry() & closing->geometry();
    ASSERT_FALSE(overlap.isEmpty());

    QWidget* frame = signature->parentWidget();
    // childAt gives the topmost child, so at each of these three points the signature, built after
    // the closing line, must win.
    for (QPoint corner : {overlap.topLeft(), overlap.bottomRight(), overlap.center()}) {
        EXPECT_EQ(frame->childAt(corner), signature) << corner.x() << "," << corner.y();
    }
    // "VARN" in the label's own font must fit its 495 x 255 twip box, or part of the signature
    // would be cut off.
    const QSize text = QFontMetrics(signature->font()).size(0, signature->text());
    EXPECT_LE(text.width(), signature->width());
    EXPECT_LE(text.height(), signature->height());
}

}  // namespace
}  // namespace kestrivo::windows
