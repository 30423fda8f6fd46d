#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <vector>

class QFileDialog;
class QWidget;

namespace kestrivo::windows {

// The open-file dialog as the open command sees it: modal, and afterwards only the path that it
// holds counts. Tests put a scripted one in its place.
class OpenFileDialog {
  public:
    virtual ~OpenFileDialog() = default;
    // Shows the dialog and returns when the user has closed it.
    virtual void exec() = 0;
    // The path that the dialog last returned; a cancel leaves the one before (empty at first).
    virtual QString path() const = 0;
    // Takes a path as if the dialog had returned it; its next opening offers that path.
    virtual void set_path(const QString& path) = 0;
};

// One entry of a file filter: the name the user sees and the patterns that apply.
struct FilterEntry {
    QString display_name;
    QStringList patterns;  // Windows wildcards: "*.*" lists every file, dot or not
};

// Splits a filter in the common "name|patterns|name|patterns" form, patterns separated by ';'.
std::vector<FilterEntry> parse_filter(const QString& filter);

// Whether a file name matches a Windows wildcard pattern (case-insensitive, "*.*" is everything).
bool matches_pattern(const QString& file_name, const QString& pattern);

// Whether the ROM entry of the dialog's filter, its first, lists a file of that name.
bool is_rom_name(const QString& file_name);

// The ROM dialog of the main window, a Qt file dialog of the same look everywhere. Qt's own filter
// syntax would show other texts or hide files, so its entries show the display names and the
// patterns are applied by the dialog itself.
class CommonDialog final : public OpenFileDialog {
  public:
    explicit CommonDialog(QWidget* owner);
    ~CommonDialog() override;

    void exec() override;
    QString path() const override { return path_; }
    void set_path(const QString& path) override { path_ = path; }

    // The Qt dialog, made on first use and kept so it stays in the folder last shown.
    QFileDialog* dialog();

  private:
    QWidget* owner_;
    QPointer<QFileDialog> dialog_;
    QString path_;
};

}  // namespace kestrivo::windows
