// Every text fits its box whole: no line cut off at the box's lower edge, no word past its right
// edge. This holds for the designed face and for its stand-in, which tools/deps.sh installs.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QLabel>

#include "windows/info/form2.h"
#include "windows/info/form3.h"

namespace kestrivo::windows {
namespace {

void expect_every_label_fits(const QWidget& window) {
    const auto labels = window.findChildren<QLabel*>();
    ASSERT_FALSE(labels.isEmpty());
    for (const QLabel* label : labels) {
        const QRect needed =
            QFontMetrics(label->font())
                .boundingRect(QRect(0, 0, label->width(), 1000),
                              int(label->alignment()) | Qt::TextWordWrap, label->text());
        EXPECT_LE(needed.width(), label->width()) << label->objectName().toStdString();
        EXPECT_LE(needed.height(), label->height()) << label->objectName().toStdString();
    }
}

TEST(LabelsFit, HelpTipWindow) {
    expect_every_label_fits(Form2());
}

TEST(LabelsFit, AboutWindow) {
    expect_every_label_fits(Form3());
}

}  // namespace
}  // namespace kestrivo::windows
