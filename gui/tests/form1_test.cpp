/*
 * Drives the main window as a user would. A ROM made by the fixture is opened through the scripted
 * dialog, then list positions and field texts are set, and the labels, fields, lists and actions
 * are read back by object name. Case tables run several inputs against one window, so each case
 * first resets the state it depends on. rotate_logo is called directly rather than waited for
 * through the timer.
 */
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTimer>
#include <array>

#include "form1_fixture.h"

namespace kestrivo::windows {
namespace {

// With no ROM, each of the three species lists holds only a disabled placeholder row and no
// selection (-1), and the six byte fields are empty and disabled; of the file commands only open
// and close are available.
TEST_F(Form1Test, StartsEmptyWithOnlyTheOpenCommandAvailable) {
    EXPECT_EQ(form->windowTitle(), "Kestrivo R/S - Varn Version");
    EXPECT_EQ(text("Label2"), "Keins");
    EXPECT_EQ(text("Label7"), "");
    for (int slot = 1; slot <= 3; ++slot) {
        EXPECT_FALSE(list(slot)->isEnabled());
        EXPECT_EQ(list(slot)->count(), 1);
        EXPECT_EQ(list(slot)->item(0)->text(), "Open ROM");
        EXPECT_EQ(list(slot)->position(), -1);
    }
    EXPECT_EQ(fields(), QStringList({"", "", "", "", "", ""}));
    for (const char* name : {"Text1", "Text2", "Text3", "Text4", "Text5", "Text6"}) {
        EXPECT_FALSE(field(name)->isEnabled()) << name;
    }
    EXPECT_TRUE(field("Text7")->isHidden());
    EXPECT_EQ(text("Text7"), "Text7");

    EXPECT_TRUE(action("load_rom")->isEnabled());
    EXPECT_FALSE(action("save_rom")->isEnabled());
    EXPECT_TRUE(action("close1")->isEnabled());
    EXPECT_FALSE(action("language")->isEnabled());
    EXPECT_TRUE(action("german")->isChecked());
    EXPECT_FALSE(action("english")->isChecked());
    // learn and info are commands on the menu bar itself.
    EXPECT_EQ(action("learn")->menu(), nullptr);
    EXPECT_EQ(action("info")->menu(), nullptr);
    EXPECT_EQ(action("learn")->text(), "Varns Lerntipp");
}

// Equal minimum and maximum sizes fix the window's size, and the client area starts exactly where
// the menu bar ends.
TEST_F(Form1Test, ClientAreaIsFixedAt560By457BelowTheMenuBar) {
    form->show();
    // The design's 560 x 331, the bands of the species' pictures and the item's row.
    EXPECT_EQ(form->centralWidget()->size(), QSize(560, 457));
    EXPECT_EQ(form->centralWidget()->y(), form->menuBar()->height());
    EXPECT_EQ(form->minimumSize(), form->maximumSize());
    EXPECT_FALSE(form->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(form->windowFlags() & Qt::WindowMaximizeButtonHint);
}

// Hidden children are skipped, so a hidden field or logo may lie under a picture; every visible
// direct child of the client area must stay clear of all four.
TEST_F(Form1Test, PicturesAre64PixelsSquareAndCoverNoControl) {
    const QWidget* client = form->centralWidget();
    for (const char* name : {"Image1", "Image2", "Image3", "Image4"}) {
        SCOPED_TRACE(name);
        const auto* box = form->findChild<QWidget*>(QString::fromLatin1(name));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->size(), QSize(64, 64));
        EXPECT_TRUE(client->rect().contains(box->geometry()));
        for (const QWidget* other : client->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (other == box || other->isHidden()) continue;
            EXPECT_FALSE(box->geometry().intersects(other->geometry()))
                << other->objectName().toStdString();
        }
    }
}

// Label9 is drawn like a link, underlined in dark blue with its own bitmap cursor; Label2 uses
// plain text format, so angle brackets in what it shows appear literally.
TEST_F(Form1Test, CreditNamesLookLikeLinksAndLabelsShowMarkupAsText) {
    auto* odrik = form->findChild<QLabel*>("Label9");
    EXPECT_TRUE(odrik->font().underline());
    EXPECT_EQ(odrik->palette().color(QPalette::WindowText), QColor(0, 0, 192));
    EXPECT_EQ(odrik->cursor().shape(), Qt::BitmapCursor);
    EXPECT_TRUE(form->findChild<QLabel*>("Label2")->font().bold());
    EXPECT_EQ(form->findChild<QLabel*>("Label2")->textFormat(), Qt::PlainText);
}

TEST_F(Form1Test, LogoTimerRunsEveryTwoSeconds) {
    auto* timer = form->findChild<QTimer*>("tmrLogo");
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 2000);
}

// visible() writes the four logos in this order, with x for shown and - for hidden; set_visible()
// applies such a string back.
TEST_F(Form1Test, EachTickAdvancesTheFirstVisibleLogoOnly) {
    const std::array<const char*, 4> logos{"imgRubyJ", "imgSappJ", "imgRubyE", "imgSappE"};
    auto visible = [&] {
        std::string shown;
        for (const char* logo : logos)
            shown += form->findChild<QLabel*>(logo)->isHidden() ? '-' : 'x';
        return shown;
    };
    auto set_visible = [&](std::string_view shown) {
        for (std::size_t i = 0; i < logos.size(); ++i) {
            form->findChild<QLabel*>(logos[i])->setHidden(shown[i] == '-');
        }
    };
    EXPECT_EQ(visible(), "x---");

    struct Case {
        std::string_view before, after;
    };
    // One tick hides the first shown logo and shows the one after it, wrapping from the last to
    // the first, and leaves the rest alone: from x-x- the first is hidden and the second shown,
    // giving -xx-.
    const Case cases[] = {
        {"x---", "-x--"}, {"-x--", "--x-"},
        {"--x-", "---x"}, {"---x", "x---"},  // back to the start after four ticks, eight seconds
        {"----", "----"},                    // nothing visible: nothing to advance
        {"-x-x", "--xx"},                    // only the first visible one moves on
        {"x-x-", "-xx-"},
    };
    for (const Case& c : cases) {
        set_visible(c.before);
        form->rotate_logo();
        EXPECT_EQ(visible(), c.after) << "before " << c.before;
    }
}

// The six table bytes give the three slots the values 1, 2 and 3, so list 1 starts at row 1. Rows
// follow the value low + 256 * high up to 255 and sit one row lower from 257, since 256 has no
// row: low 50 and high 1 give 306, which is row 305.
TEST_F(Form1Test, HighByteFieldSelectsTheSpeciesAndTheExchangeSettles) {
    open(rom("ruby.gba", "POKEMON RUBY", "AXVE", ruby_e_table, {1, 0, 2, 0, 3, 0}));
    ASSERT_EQ(list(1)->position(), 1);

    struct Case {
        const char* low;
        const char* high;
        int position;  // -2: the selection stays as it was
        const char* low_after;
        const char* high_after;
    };
    const Case cases[] =
        {
            {"0", "0", 0, "0", "0"},     {"255", "0", 255, "255", "0"},
            {"50", "1", 305, "50", "1"}, {"255", "1", 510, "255", "1"},
            {"0", "1", 255, "255", "0"},  // species value 256 has no place: it ends as 255
            {"-1", "0", -1, "-1", "0"},  {"7", "2", -2, "7", "2"},      // no high byte of the rule
            {"7", "01", -2, "7", "01"},  {"600", "0", -2, "600", "0"},  // beyond the list
            {"x", "0", -2, "x", "0"},
        };
    for (const Case& c : cases) {
        // Starting from row 100 and an empty Text2 makes every case a real change of the high
        // byte, so its handler runs even when the text repeats the last case's.
        list(1)->set_position(100);
        field("Text2")->clear();
        field("Text1")->setText(c.low);
        field("Text2")->setText(c.high);
        const int expected = c.position == -2 ? 100 : c.position;
        EXPECT_EQ(list(1)->position(), expected) << c.low << " " << c.high;
        EXPECT_EQ(text("Text1"), c.low_after) << c.low << " " << c.high;
        EXPECT_EQ(text("Text2"), c.high_after) << c.low << " " << c.high;
    }
}

TEST_F(Form1Test, OnlyARealChangeOfTheHighByteRunsItsHandler) {
    // After the open, Text4 already holds 0 for slot 2's value 2, so setting it again is no
    // change, and the list neither moves nor sends a click.
    open(rom("ruby.gba", "POKEMON RUBY", "AXVE", ruby_e_table, {1, 0, 2, 0, 3, 0}));
    QSignalSpy clicks(list(2), &ListBox::click);
    field("Text3")->setText("9");  // the low byte alone moves nothing
    field("Text4")->setText("0");  // the text it already holds
    EXPECT_EQ(clicks.count(), 0);
    EXPECT_EQ(list(2)->position(), 2);
}

TEST_F(Form1Test, ChoosingASpeciesWritesTheSlotsTwoFields) {
    open(rom("ruby.gba", "POKEMON RUBY", "AXVE", ruby_e_table, {1, 0, 2, 0, 3, 0}));
    struct Case {
        int position;
        const char* low;
        const char* high;
    };
    // This is the reverse mapping: row 300 is value 301, low 45 and high 1; row 256 is value 257,
    // low 1 and high 1.
    const Case cases[] = {{300, "45", "1"}, {256, "1", "1"}, {255, "255", "0"}, {0, "0", "0"}};
    for (const Case& c : cases) {
        list(3)->set_position(c.position);
        EXPECT_EQ(list(3)->position(), c.position);
        EXPECT_EQ(text("Text5"), c.low) << c.position;
        EXPECT_EQ(text("Text6"), c.high) << c.position;
    }
}

TEST_F(Form1Test, BeendenClosesTheWindow) {
    form->show();
    action("close1")->trigger();
    EXPECT_FALSE(form->isVisible());
}

}  // namespace
}  // namespace kestrivo::windows
