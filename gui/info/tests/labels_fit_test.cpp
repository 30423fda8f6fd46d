// Every text fits its box whole: no line cut off at the box's lower edge, no word past its right
// edge. This holds for the designed face and for its stand-in, which tools/deps.sh installs.
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>

#include "gui/info/form2.h"
#include "gui/info/form3.h"
#include "gui/look.h"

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

// Where Windows lacks the designed face, its stand-in drawn closer loses whole pixels between some
// letters ("Level:" read "Levet"): a text that fits its box keeps the face as it is.
TEST(LabelsFit, StandInDrawnCloserOnlyWhereTheTextNeedsIt) {
    const QFont face = font_of(plain);
    EXPECT_EQ(font_of(plain, QStringLiteral("Level:"), QSize(60, 17)), face);
    const QFont squeezed = font_of(plain, QStringLiteral("Kompatible ROMs:"), QSize(60, 17));
#ifdef Q_OS_WIN
    const bool stand_in = !QFontDatabase::hasFamily(QStringLiteral("MS Sans Serif")) &&
                          !QFontDatabase::hasFamily(QStringLiteral("Microsoft Sans Serif"));
#else
    const bool stand_in = false;
#endif
    if (stand_in) {
        EXPECT_LT(QFontMetrics(squeezed).horizontalAdvance(QStringLiteral("Kompatible ROMs:")),
                  QFontMetrics(face).horizontalAdvance(QStringLiteral("Kompatible ROMs:")));
    } else {
        EXPECT_EQ(squeezed, face);
    }
}

}  // namespace
}  // namespace kestrivo::windows
