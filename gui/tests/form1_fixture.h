#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <deque>
#include <optional>

#include "gui/form1.h"
#include "gui/list_box.h"
#include "test_support.h"

namespace kestrivo::windows {

// An open-file dialog that answers from a script: a path, or nullopt for Cancel.
class ScriptedDialog final : public OpenFileDialog {
  public:
    std::deque<std::optional<QString>> answers;
    int shown = 0;

    void exec() override {
        ++shown;
        ASSERT_FALSE(answers.empty()) << "the dialog was shown more often than scripted";
        if (answers.front()) path_ = *answers.front();
        answers.pop_front();
    }
    QString path() const override { return path_; }
    void set_path(const QString& path) override { path_ = path; }

  private:
    QString path_;
};

class RecordedWarnings final : public WarningBox {
  public:
    QStringList texts;
    QStringList informed;  // what a command that did its work left undone
    void warn(QWidget*, const QString&, const QString& text) override { texts << text; }
    void inform(QWidget*, const QString&, const QString& text) override { informed << text; }
};

// Where the English Ruby 1.0 and the Japanese Sapphire 1.0 keep their starter tables.
inline constexpr std::uint64_t ruby_e_table = 0x3F76C4;
inline constexpr std::uint64_t sapp_j_table = 0x3D25AC;

// A main window with a scripted dialog, recorded warnings and a species file of its own, whose
// names tell their position: "S0", "S1", ... "S510".
class Form1Test : public ::testing::Test {
  protected:
    static constexpr int species_count = 511;

    Form1Test() {
        std::string names;
        for (int k = 0; k < species_count; ++k)
            names.append("S").append(std::to_string(k)).append("\r\n");
        testing::write_text(species_file, names);
        auto scripted = std::make_unique<ScriptedDialog>();
        auto recorded = std::make_unique<RecordedWarnings>();
        dialog = scripted.get();
        warnings = recorded.get();
        form = std::make_unique<Form1>(
            Form1Outside{std::move(scripted), std::move(recorded), species_file});
    }

    // A sparse ROM with the header fields and, if given, the six table bytes; an English Ruby or
    // Sapphire also gets its build's word that names the table.
    std::filesystem::path rom(std::string_view name, std::string_view title, std::string_view code,
                              std::optional<std::uint64_t> table = {},
                              std::vector<std::uint8_t> bytes = {}, std::uint8_t version = 0) {
        const std::filesystem::path file = dir / name;
        testing::make_rom(file, title, code, version, 0x400000);
        if (table) testing::poke(file, *table, bytes);
        if (table && (code == "AXVE" || code == "AXPE")) {
            testing::place_table_word(file, version, static_cast<std::uint32_t>(*table));
        }
        return file;
    }

    // Runs the open command, the dialog answering with that path (nullopt: Cancel).
    void open(const std::optional<std::filesystem::path>& path) {
        dialog->answers.push_back(path ? std::optional(QString::fromStdString(path->string()))
                                       : std::nullopt);
        action("load_rom")->trigger();
    }

    QAction* action(const char* name) const {
        return form->findChild<QAction*>(QString::fromLatin1(name));
    }
    QString text(const char* name) const {
        if (auto* label = form->findChild<QLabel*>(QString::fromLatin1(name))) return label->text();
        return field(name)->text();
    }
    QLineEdit* field(const char* name) const {
        return form->findChild<QLineEdit*>(QString::fromLatin1(name));
    }
    ListBox* list(int slot) const {
        return form->findChild<ListBox*>(QStringLiteral("List%1").arg(slot));
    }
    QStringList fields() const {
        QStringList texts;
        for (int k = 1; k <= 6; ++k)
            texts << field(qPrintable(QStringLiteral("Text%1").arg(k)))->text();
        return texts;
    }
    std::vector<int> positions() const {
        return {list(1)->position(), list(2)->position(), list(3)->position()};
    }

    testing::TempDir dir;
    std::filesystem::path species_file = dir / "pokemon.ini";
    ScriptedDialog* dialog;
    RecordedWarnings* warnings;
    std::unique_ptr<Form1> form;
};

}  // namespace kestrivo::windows
