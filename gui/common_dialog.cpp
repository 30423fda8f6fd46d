#include "gui/common_dialog.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSortFilterProxyModel>
#include <algorithm>

namespace kestrivo::windows {

namespace {

// The dialog's settings, fixed at design.
const QString title = QStringLiteral("Pokémon R/S ROM öffnen...");
const QString filter_text =
    QStringLiteral("GameBoy Advance ROMs (*.gba;*.agb)|*.agb;*.gba|Alle Dateien (*.*)|*.*");
const QString accept_label = QStringLiteral("Öffnen");
// The file name the dialog offers until it has returned a path.
const QString initial_name = QStringLiteral("*.agb;*.gba");

// Lists the folders and the files that match the patterns of the chosen filter entry, folders
// first, as the dialog would sort them itself.
class PatternProxy final : public QSortFilterProxyModel {
  public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    void set_patterns(const QStringList& patterns) {
        patterns_ = patterns;
        invalidateFilter();
    }

  protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
        const QFileSystemModel* files = file_model();
        const QModelIndex index = files->index(row, 0, parent);
        if (files->isDir(index)) return true;
        const QString name = files->fileName(index);
        return std::any_of(patterns_.begin(), patterns_.end(),
                           [&](const QString& pattern) { return matches_pattern(name, pattern); });
    }

    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override {
        const QFileSystemModel* files = file_model();
        if (files->isDir(left) != files->isDir(right)) return files->isDir(left);
        switch (left.column()) {
            case 1:
                return files->size(left) < files->size(right);
            case 3:
                return files->lastModified(left) < files->lastModified(right);
            default:
                return QString::compare(left.data().toString(), right.data().toString(),
                                        Qt::CaseInsensitive) < 0;
        }
    }

  private:
    const QFileSystemModel* file_model() const {
        return static_cast<const QFileSystemModel*>(sourceModel());
    }

    QStringList patterns_;
};

// The file dialog with one habit of the system's own: a name with wildcards, typed and confirmed,
// lists the files it matches instead of naming a file.
class RomFileDialog final : public QFileDialog {
  public:
    RomFileDialog(QWidget* owner, PatternProxy* proxy)
        : QFileDialog(owner, title), proxy_(proxy), entries_(parse_filter(filter_text)) {
        proxy_->setParent(this);
    }

    const std::vector<FilterEntry>& entries() const { return entries_; }

    // Qt reads patterns out of the display name whenever an entry is chosen, and would hide
    // everything with them; the proxy filters instead, so the model's own filter is emptied again.
    void use_entry(const QString& name) {
        static_cast<QFileSystemModel*>(proxy_->sourceModel())->setNameFilters({});
        for (const FilterEntry& entry : entries_) {
            if (entry.display_name == name) proxy_->set_patterns(entry.patterns);
        }
    }

    QLineEdit* name_box() const { return findChild<QLineEdit*>(QStringLiteral("fileNameEdit")); }

    // The list of completions of a typed name closes before the dialog does: a popup still open
    // when the dialog closes keeps Qt from taking the main window's activation back, and the
    // window then draws itself inactive, its menu titles grey, until it is activated anew.
    void done(int result) override {
        hide_completions();
        QFileDialog::done(result);
    }

    void hide_completions() const {
        for (QCompleter* completer : findChildren<QCompleter*>()) completer->popup()->hide();
    }

    void accept() override {
        QLineEdit* box = name_box();
        const QString typed = box ? box->text() : QString();
        if (!typed.contains(QLatin1Char('*')) && !typed.contains(QLatin1Char('?'))) {
            QFileDialog::accept();
            return;
        }
        proxy_->set_patterns(typed.split(QLatin1Char(';'), Qt::SkipEmptyParts));
        box->clear();
    }

  private:
    PatternProxy* proxy_;
    std::vector<FilterEntry> entries_;
};

}  // namespace

std::vector<FilterEntry> parse_filter(const QString& text) {
    const QStringList parts = text.split(QLatin1Char('|'));
    std::vector<FilterEntry> entries;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        entries.push_back({parts[i], parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)});
    }
    return entries;
}

bool matches_pattern(const QString& file_name, const QString& pattern) {
    // "*.*" has always meant every file, also one without a dot in its name.
    if (pattern == QLatin1String("*.*") || pattern == QLatin1String("*")) return true;
    const QRegularExpression expression(QRegularExpression::wildcardToRegularExpression(pattern),
                                        QRegularExpression::CaseInsensitiveOption);
    return expression.match(file_name).hasMatch();
}

bool is_rom_name(const QString& file_name) {
    const QStringList patterns = parse_filter(filter_text).front().patterns;
    return std::any_of(patterns.begin(), patterns.end(),
                       [&](const QString& pattern) { return matches_pattern(file_name, pattern); });
}

CommonDialog::CommonDialog(QWidget* owner) : owner_(owner) {}

CommonDialog::~CommonDialog() = default;

QFileDialog* CommonDialog::dialog() {
    if (dialog_) return dialog_;
    auto* proxy = new PatternProxy;
    auto* made = new RomFileDialog(owner_, proxy);
    dialog_ = made;
    // Qt's own dialog, so it looks and speaks the same on every desktop.
    made->setOption(QFileDialog::DontUseNativeDialog);
    made->setAcceptMode(QFileDialog::AcceptOpen);
    made->setFileMode(QFileDialog::AnyFile);  // a name for a file that does not exist is fine
    made->setLabelText(QFileDialog::Accept, accept_label);

    QStringList names;
    for (const FilterEntry& entry : made->entries()) names << entry.display_name;
    made->setNameFilters(names);

    proxy->setSortCaseSensitivity(Qt::CaseInsensitive);
    made->setProxyModel(proxy);
    QObject::connect(made, &QFileDialog::filterSelected, made, &RomFileDialog::use_entry);
    return made;
}

void CommonDialog::exec() {
    auto* shown = static_cast<RomFileDialog*>(dialog());
    // Every opening starts from the fixed settings: the first filter entry, and the path last
    // returned or else the pattern as the file name, selected so that typing replaces it.
    const QString first = shown->entries().front().display_name;
    shown->selectNameFilter(first);
    shown->use_entry(first);
    shown->selectFile(path_.isEmpty() ? initial_name : path_);
    if (QLineEdit* box = shown->name_box()) box->selectAll();
    const int answer = shown->exec();
    // Completions of the name typed last can arrive after the dialog closed; their list must not
    // stay over the main window.
    shown->hide_completions();
    if (answer != QDialog::Accepted) return;  // a cancel keeps the path returned before
    const QStringList chosen = shown->selectedFiles();
    if (!chosen.isEmpty()) path_ = chosen.first();
}

}  // namespace kestrivo::windows
