// A ROM named on the command line or dropped on the main window: the open command with that path
// in place of the dialog's answer.
#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <functional>

#include "form1_fixture.h"

namespace kestrivo::windows {
namespace {

using Bytes = std::vector<std::uint8_t>;

// As Qt writes a path: with forward slashes, also on Windows.
QString q(const std::filesystem::path& path) {
    return QString::fromStdU16String(path.generic_u16string());
}

TEST_F(Form1Test, OpenPathOpensWithoutTheDialogAndASaveWritesThere) {
    const auto file = rom("ruby.gba", "POKEMON RUBY", "AXVE", ruby_e_table, {21, 1, 24, 1, 27, 1});
    form->open_path(q(file));
    EXPECT_EQ(dialog->shown, 0);
    EXPECT_EQ(dialog->path(), q(file));  // what the dialog offers at its next opening
    EXPECT_EQ(text("Label2"), "POKEMON RUBY");
    EXPECT_EQ(positions(), (std::vector<int>{276, 279, 282}));

    list(2)->set_position(4);
    action("save_rom")->trigger();
    EXPECT_TRUE(warnings->texts.isEmpty());
    const Bytes bytes = testing::read_bytes(file);
    EXPECT_EQ(Bytes(bytes.begin() + ruby_e_table, bytes.begin() + ruby_e_table + 6),
              (Bytes{21, 1, 4, 0, 27, 1}));
}

TEST_F(Form1Test, OpenPathEndsAsTheDialogsOpenWithThatPathEnds) {
    // Each case runs twice on a fresh window with a folder of its own: through the dialog and
    // through open_path. The case makes the path in the folder it is given.
    struct Case {
        const char* what;
        std::function<std::filesystem::path(const std::filesystem::path&)> make;
    };
    const Case cases[] = {
        {"a known ROM",
         [](const std::filesystem::path& folder) {
             testing::make_rom(folder / "r.gba", "POKEMON RUBY", "AXVE", 0, 0x400000);
             testing::poke(folder / "r.gba", ruby_e_table, {1, 0, 2, 0, 3, 0});
             return folder / "r.gba";
         }},
        {"a ROM of unknown table",
         [](const std::filesystem::path& folder) {
             testing::make_rom(folder / "x.gba", "OTHER", "ZZZE", 0, 0x400000);
             return folder / "x.gba";
         }},
        {"a missing file, made empty",
         [](const std::filesystem::path& folder) { return folder / "neu.gba"; }},
        {"a folder", [](const std::filesystem::path& folder) { return folder; }},
    };
    auto run = [&](const Case& c, bool through_dialog) {
        const std::filesystem::path folder = dir / (through_dialog ? "dialog" : "path");
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        const QString path = q(c.make(folder));
        auto scripted = std::make_unique<ScriptedDialog>();
        ScriptedDialog* asked = scripted.get();
        Form1 window(
            Form1Outside{std::move(scripted), std::make_unique<RecordedWarnings>(), species_file});
        if (through_dialog) {
            asked->answers.push_back(path);
            window.findChild<QAction*>(QStringLiteral("load_rom"))->trigger();
        } else {
            window.open_path(path);
        }
        QStringList shown{asked->path() == path ? "path held" : "other path",
                          QString::number(asked->shown)};
        for (const char* name : {"Label2", "Label7"}) {
            shown << window.findChild<QLabel*>(QString::fromLatin1(name))->text();
        }
        for (const char* name : {"Text1", "Text2", "Text3", "Text4", "Text5", "Text6", "Text7"}) {
            shown << window.findChild<QLineEdit*>(QString::fromLatin1(name))->text();
        }
        shown << QString::number(window.findChild<ListBox*>(QStringLiteral("List1"))->count());
        shown << (window.findChild<QAction*>(QStringLiteral("save_rom"))->isEnabled() ? "save"
                                                                                      : "no save");
        return shown;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList expected = run(c, true);
        expected[1] = "0";  // the one difference: the dialog is not shown
        EXPECT_EQ(run(c, false), expected);
    }
}

// Sends a drag onto the window and, if it was taken, the drop; says whether the drop was taken.
bool drop(Form1& form, const QMimeData& data) {
    const QPoint middle = form.rect().center();
    QDragEnterEvent enter(middle, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    enter.setAccepted(false);
    QCoreApplication::sendEvent(&form, &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent dropped(QPointF(middle), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    dropped.setAccepted(false);
    QCoreApplication::sendEvent(&form, &dropped);
    return dropped.isAccepted();
}

TEST_F(Form1Test, OneDroppedRomFileIsOpenedAndAnythingElseRefused) {
    const auto ruby = rom("ruby.gba", "POKEMON RUBY", "AXVE", ruby_e_table, {1, 0, 2, 0, 3, 0});
    const auto sapphire = rom("SAPP.AGB", "POKEMON SAPP", "AXPJ", sapp_j_table, {4, 0, 5, 0, 6, 0});
    testing::write_text(dir / "notes.txt", "x");
    std::filesystem::create_directories(dir / "folder.gba");
    auto files = [](std::initializer_list<std::filesystem::path> paths) {
        QList<QUrl> urls;
        for (const auto& path : paths) urls << QUrl::fromLocalFile(q(path));
        return urls;
    };
    struct Case {
        const char* what;
        QList<QUrl> urls;
        QString text;  // dropped text beside or instead of file links
    };
    const Case refused[] = {
        {"two ROM files", files({ruby, sapphire}), {}},
        {"a file of another type", files({dir / "notes.txt"}), {}},
        {"a folder named like a ROM", files({dir / "folder.gba"}), {}},
        {"a missing file", files({dir / "gone.gba"}), {}},
        {"a web link", {QUrl("https://example.org/ruby.gba")}, {}},
        {"a path as text", {}, q(ruby)},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        QMimeData data;
        if (!c.urls.isEmpty()) data.setUrls(c.urls);
        if (!c.text.isEmpty()) data.setText(c.text);
        EXPECT_FALSE(drop(*form, data));
    }
    EXPECT_EQ(text("Label2"), "Keins");
    EXPECT_FALSE(std::filesystem::exists(dir / "gone.gba"));

    QMimeData data;
    data.setUrls(files({sapphire}));
    EXPECT_TRUE(drop(*form, data));
    EXPECT_EQ(dialog->shown, 0);
    EXPECT_EQ(dialog->path(), q(sapphire));
    EXPECT_EQ(text("Label2"), "POKEMON SAPP");
    EXPECT_EQ(positions(), (std::vector<int>{4, 5, 6}));

    // The drop lands on the window wherever it is let go: no control takes one for itself.
    for (const QWidget* control : form->findChildren<QWidget*>()) {
        EXPECT_FALSE(control->acceptDrops()) << control->objectName().toStdString();
    }
}

}  // namespace
}  // namespace kestrivo::windows
