#include "gui/common_dialog.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QTest>
#include <QTimer>

#include "test_support.h"

namespace kestrivo::windows {
namespace {

TEST(FilterText, SplitsIntoDisplayNamesAndPatterns) {
    const std::vector<FilterEntry> entries =
        parse_filter("GameBoy Advance ROMs (*.gba;*.agb)|*.agb;*.gba|Alle Dateien (*.*)|*.*");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].display_name, "GameBoy Advance ROMs (*.gba;*.agb)");
    EXPECT_EQ(entries[0].patterns, QStringList({"*.agb", "*.gba"}));
    EXPECT_EQ(entries[1].display_name, "Alle Dateien (*.*)");
    EXPECT_EQ(entries[1].patterns, QStringList({"*.*"}));
}

TEST(FilterText, PatternsMatchAsWindowsWildcards) {
    struct Case {
        const char* name;
        const char* pattern;
        bool matches;
    };
    const Case cases[] = {
        {"ruby.gba", "*.gba", true},
        {"RUBY.GBA", "*.gba", true},  // case does not count
        {"ruby.gba.bak", "*.gba", false},
        {"ruby.agb", "*.gba", false},
        {"ruby", "*.*", true},  // every file, with or without a dot
        {"ruby.gba", "*.*", true},
    };
    for (const Case& c : cases) EXPECT_EQ(matches_pattern(c.name, c.pattern), c.matches) << c.name;
}

TEST(FilterText, RomNamesAreThoseOfTheFirstEntry) {
    for (const char* name : {"ruby.gba", "SAPP.AGB", "a.b.gba"}) EXPECT_TRUE(is_rom_name(name));
    for (const char* name : {"ruby.gba.zip", "ruby", "ruby.sav", "gba"}) {
        EXPECT_FALSE(is_rom_name(name)) << name;
    }
}

class CommonDialogTest : public ::testing::Test {
  protected:
    // Runs the dialog; while it is shown, the given steps act on it as the user would. The dialog
    // is closed afterwards whatever the steps did, also when a fatal assertion ended them early:
    // a failure then fails the test instead of leaving the modal dialog open for ever.
    void exec_with(const std::function<void(QFileDialog*)>& steps) {
        QTimer::singleShot(0, &owner, [&] {
            QFileDialog* shown = dialog.dialog();
            if (QTest::qWaitForWindowExposed(shown)) {
                steps(shown);
            } else {
                ADD_FAILURE() << "the dialog was not shown";
            }
            if (shown->isVisible()) shown->reject();
        });
        dialog.exec();
    }

    QWidget owner;
    CommonDialog dialog{&owner};
    testing::TempDir dir;
};

TEST_F(CommonDialogTest, HasItsTitleAndTwoFilterEntries) {
    QFileDialog* shown = dialog.dialog();
    EXPECT_EQ(shown->windowTitle(), "Pokémon R/S ROM öffnen...");
    EXPECT_EQ(shown->nameFilters(),
              QStringList({"GameBoy Advance ROMs (*.gba;*.agb)", "Alle Dateien (*.*)"}));
    EXPECT_EQ(shown->selectedNameFilter(), "GameBoy Advance ROMs (*.gba;*.agb)");
    EXPECT_TRUE(shown->testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_EQ(shown->fileMode(), QFileDialog::AnyFile);
}

TEST_F(CommonDialogTest, TypedPathAndEnterIsReturnedAndCancelKeepsIt) {
    EXPECT_EQ(dialog.path(), "");
    const QString typed = QString::fromStdU16String((dir / "neu.gba").generic_u16string());
    exec_with([&](QFileDialog* shown) {
        auto* name_box = shown->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name_box, nullptr);
        // The pattern is offered as the name, selected, so typing replaces it.
        EXPECT_EQ(name_box->text(), "*.agb;*.gba");
        EXPECT_EQ(name_box->selectedText(), "*.agb;*.gba");
        QTest::keyClicks(name_box, typed);
        QTest::keyClick(name_box, Qt::Key_Return);
    });
    EXPECT_EQ(dialog.path(), typed);

    exec_with([](QFileDialog* shown) {
        EXPECT_EQ(shown->findChild<QLineEdit*>("fileNameEdit")->text(), "neu.gba");
        shown->reject();
    });
    EXPECT_EQ(dialog.path(), typed);
}

TEST_F(CommonDialogTest, APathSetFromOutsideIsReturnedAndOfferedNextTime) {
    std::filesystem::create_directories(dir / "roms");
    const auto rom = dir / "roms" / "ruby.gba";
    testing::write_text(rom, "x");
    const QString path = QString::fromStdU16String(rom.generic_u16string());
    dialog.set_path(path);
    EXPECT_EQ(dialog.path(), path);

    exec_with([&](QFileDialog* shown) {
        EXPECT_EQ(shown->directory().absolutePath(),
                  QString::fromStdU16String((dir / "roms").generic_u16string()));
        auto* name_box = shown->findChild<QLineEdit*>("fileNameEdit");
        EXPECT_EQ(name_box->text(), "ruby.gba");
        EXPECT_EQ(name_box->selectedText(), "ruby.gba");
        shown->reject();
    });
    EXPECT_EQ(dialog.path(), path);
}

TEST_F(CommonDialogTest, FilterEntriesListTheFilesTheirPatternsName) {
    for (const char* name : {"a.gba", "b.AGB", "c.txt", "noext"}) {
        testing::write_text(dir / name, "x");
    }
    auto listed = [](QFileDialog* shown) {
        auto* view = shown->findChild<QListView*>("listView");
        QStringList names;
        for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row) {
            names << view->model()->index(row, 0, view->rootIndex()).data().toString();
        }
        names.sort(Qt::CaseInsensitive);
        return names;
    };
    exec_with([&](QFileDialog* shown) {
        shown->setDirectory(QString::fromStdString(dir.path().string()));
        auto* types = shown->findChild<QComboBox*>("fileTypeCombo");
        types->setFocus();
        QTest::keyClick(types, Qt::Key_Down);  // "Alle Dateien (*.*)", as the user picks it
        EXPECT_TRUE(QTest::qWaitFor([&] { return listed(shown).size() == 4; }));
        EXPECT_EQ(listed(shown), QStringList({"a.gba", "b.AGB", "c.txt", "noext"}));
        QTest::keyClick(types, Qt::Key_Up);
        EXPECT_EQ(listed(shown), QStringList({"a.gba", "b.AGB"}));

        // A typed wildcard lists what it matches; it names no file.
        auto* name_box = shown->findChild<QLineEdit*>("fileNameEdit");
        name_box->setFocus();
        QTest::keyClick(name_box, Qt::Key_A, Qt::ControlModifier);  // over the offered name
        QTest::keyClicks(name_box, "*.txt");
        QTest::keyClick(name_box, Qt::Key_Return);
        EXPECT_TRUE(shown->isVisible());
        EXPECT_EQ(listed(shown), QStringList({"c.txt"}));
        QTest::keyClick(types, Qt::Key_Down);
        shown->reject();
    });
    EXPECT_EQ(dialog.path(), "");
    EXPECT_FALSE(std::filesystem::exists(dir / "*.txt"));

    // The next opening starts again from the first entry and its patterns.
    exec_with([&](QFileDialog* shown) {
        EXPECT_EQ(shown->selectedNameFilter(), "GameBoy Advance ROMs (*.gba;*.agb)");
        EXPECT_TRUE(QTest::qWaitFor([&] { return listed(shown).size() == 2; }));
        EXPECT_EQ(listed(shown), QStringList({"a.gba", "b.AGB"}));
        shown->reject();
    });
}

// Whether a list of completions was shown when the dialog began to hide.
class CompletionsAtHide final : public QObject {
  public:
    explicit CompletionsAtHide(QFileDialog* shown) : shown_(shown) {
        shown->installEventFilter(this);
    }
    bool seen = false;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == shown_ && event->type() == QEvent::Hide) {
            for (QCompleter* completer : shown_->findChildren<QCompleter*>()) {
                seen = seen || completer->popup()->isVisible();
            }
        }
        return false;
    }

  private:
    QFileDialog* shown_;
};

// A list of completions still open when the dialog closes keeps Qt from giving the main window its
// activation back (seen under Wine: its menu titles stayed grey). The list closes first.
TEST_F(CommonDialogTest, TheCompletionsCloseBeforeTheDialog) {
    testing::write_text(dir / "rubin.gba", "x");
    testing::write_text(dir / "rubin2.gba", "x");
    dialog.set_path(QString::fromStdU16String((dir / "rubin.gba").generic_u16string()));
    bool completions_shown = false;
    bool completions_at_hide = true;
    exec_with([&](QFileDialog* shown) {
        auto* name_box = shown->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name_box, nullptr);
        QCompleter* completer = name_box->completer();
        ASSERT_NE(completer, nullptr);
        name_box->setText("rub");
        completions_shown = QTest::qWaitFor([&] {
            completer->setCompletionPrefix("rub");
            completer->complete();
            return completer->popup()->isVisible();
        });
        CompletionsAtHide watch(shown);
        shown->reject();
        completions_at_hide = watch.seen;
    });
    EXPECT_TRUE(completions_shown);
    EXPECT_FALSE(completions_at_hide);
}

}  // namespace
}  // namespace kestrivo::windows
