/*
 * Builds Qt windows, controls and menus from tables of rows. make_fixed_window gives a window its
 * fixed frame, caption, icon and font. build_controls turns each ControlRow into a widget, placing
 * it in pixels on either the client area or an earlier control found by the parent's name.
 * build_menu turns each MenuRow into a submenu or an action in the same way, so a parent row must
 * come before its children in both tables.
 */
#include "gui/controls.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <algorithm>
#include <cstring>

#include "gui/lazy_icon.h"
#include "gui/link_label.h"
#include "gui/list_box.h"
#include "gui/picture_box.h"

namespace kestrivo::windows {

namespace {

// A null on either side gives false, even when both are null.
bool same(const char* a, const char* b) {
    return a && b && std::strcmp(a, b) == 0;
}

// An image control. It reads its picture when it first shows, so that pictures hidden at start
// cost nothing until then.
class ImageBox final : public QLabel {
  public:
    ImageBox(const char* picture, QWidget* parent)
        : QLabel(parent), picture_(QString::fromUtf8(picture)) {}

  protected:
    void showEvent(QShowEvent* event) override {
        // Loads only while no picture is set. A file that fails to load leaves the pixmap null, so
        // every later show tries to load it again.
        if (pixmap().isNull()) setPixmap(QPixmap(picture_));
        QLabel::showEvent(event);
    }

  private:
    QString picture_;
};

QColor ink(unsigned look, const QPalette& palette) {
    // A link is tested before black, so a row with both flags is drawn blue.
    if (look & link) return {0, 0, 192};  // the links' dark blue
    if (look & black) return Qt::black;
    // Otherwise the label keeps the palette's own button text colour.
    return palette.color(QPalette::ButtonText);
}

QLabel* make_label(const ControlRow& row, QWidget* parent) {
    QLabel* label =
        row.pointer ? new LinkLabel(QString::fromUtf8(row.pointer), parent) : new QLabel(parent);
    label->setTextFormat(Qt::PlainText);  // a ROM title is shown as it is, never as markup
    label->setText(QString::fromUtf8(row.text));
    // Text starts at the top of the box, wraps at word boundaries and is cut off at its lower edge.
    label->setWordWrap(true);
    // When both are set, right alignment wins over centring.
    const Qt::Alignment across = row.look & right_aligned ? Qt::AlignRight
                                 : row.look & centred     ? Qt::AlignHCenter
                                                          : Qt::AlignLeft;
    label->setAlignment(Qt::AlignTop | across);
    // Without a fill the parent's background shows through a transparent label.
    label->setAutoFillBackground(!(row.look & transparent));
    // The font is chosen from the look, the text and the box's size in pixels.
    label->setFont(font_of(row.look, label->text(), QSize(pixels(row.width), pixels(row.height))));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, ink(row.look, palette));
    label->setPalette(palette);
    return label;
}

QWidget* make_control(const ControlRow& row, QWidget* parent) {
    switch (row.kind) {
        case Kind::label:
            return make_label(row, parent);
        case Kind::image:
            return new ImageBox(row.text, parent);
        case Kind::picture:
            return new PictureBox(parent);
        case Kind::frame:
            return new QGroupBox(QString::fromUtf8(row.text), parent);
        case Kind::list_box: {
            auto* list = new ListBox(parent);
            list->addItem(QString::fromUtf8(row.text));
            return list;
        }
        case Kind::combo_box:
            // A drop-down list: the user picks an entry and cannot type one.
            return new QComboBox(parent);
        case Kind::text_box:
            return new QLineEdit(QString::fromUtf8(row.text), parent);
        case Kind::button:
            return new QPushButton(QString::fromUtf8(row.text), parent);
        case Kind::check_box:
            return new QCheckBox(QString::fromUtf8(row.text), parent);
    }
    return nullptr;
}

}  // namespace

void make_fixed_window(QWidget* window, const char* name, const char* caption, const char* icon) {
    window->setObjectName(QString::fromLatin1(name));
    // CustomizeWindowHint keeps only the buttons listed here: the title bar, the system menu and
    // close, with no minimise or maximise.
    window->setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                           Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint);
    window->setWindowTitle(QString::fromUtf8(caption));
    // The file name is captured by value, so the loader stays valid after this call returns.
    window->setWindowIcon(lazy_icon([file = QString::fromUtf8(icon)] { return QIcon(file); }));
    window->setFont(font_of(plain));
}

void build_controls(QWidget* client, const char* window_name, std::span<const ControlRow> rows) {
    for (const ControlRow& row : rows) {
        QWidget* parent = same(row.parent, window_name)
                              ? client
                              : control<QWidget>(client, row.parent);  // frames come first
        QWidget* widget = make_control(row, parent);
        widget->setObjectName(QString::fromLatin1(row.name));
        widget->setGeometry(pixels(row.left), pixels(row.top), pixels(row.width),
                            pixels(row.height));
        widget->setEnabled(row.start != Start::disabled);
        // A hidden control is still enabled unless its start is disabled, since a row has only one
        // start value.
        if (row.start == Start::hidden) widget->hide();
    }
}

void build_menu(QMenuBar* bar, std::span<const MenuRow> rows) {
    // A row is a submenu when any row anywhere in the table names it as parent. For example, a row
    // named "file" becomes a QMenu if some other row has parent "file".
    auto has_children = [&](const MenuRow& row) {
        return std::any_of(rows.begin(), rows.end(),
                           [&](const MenuRow& other) { return same(other.parent, row.name); });
    };
    for (const MenuRow& row : rows) {
        // A row with no parent goes straight onto the bar.
        QWidget* parent = row.parent ? static_cast<QWidget*>(control<QMenu>(bar, row.parent)) : bar;
        QAction* action;
        if (has_children(row)) {
            auto* menu = new QMenu(QString::fromUtf8(row.caption), parent);
            menu->setObjectName(QString::fromLatin1(row.name));
            action = menu->menuAction();
        } else {
            action = new QAction(QString::fromUtf8(row.caption), parent);
            // A caption of "-" makes the action a separator line.
            action->setSeparator(same(row.caption, "-"));
        }
        // For a submenu, both the menu and its action carry the row's name.
        action->setObjectName(QString::fromLatin1(row.name));
        action->setEnabled(!(row.state & greyed));
        action->setCheckable(row.state & checked);
        // The action is made checkable first, because a non-checkable action ignores setChecked.
        action->setChecked(row.state & checked);
        parent->addAction(action);
    }
}

}  // namespace kestrivo::windows
