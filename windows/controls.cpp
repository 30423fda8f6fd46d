#include "windows/controls.h"

#include <QAction>
#include <QCursor>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <algorithm>
#include <cstring>

#include "windows/list_box.h"

namespace kestrivo::windows {

namespace {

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
        if (pixmap().isNull()) setPixmap(QPixmap(picture_));
        QLabel::showEvent(event);
    }

  private:
    QString picture_;
};

QLabel* make_label(const ControlRow& row, QWidget* parent) {
    auto* label = new QLabel(QString::fromUtf8(row.text), parent);
    label->setTextFormat(Qt::PlainText);  // a ROM title is shown as it is, never as markup
    // Text starts at the top of the box, wraps at word boundaries and is cut off at its lower edge.
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignTop | (row.look & right_aligned ? Qt::AlignRight : Qt::AlignLeft));
    label->setAutoFillBackground(!(row.look & transparent));
    QFont font = label->font();
    font.setBold(row.look & bold);
    font.setUnderline(row.look & link);
    label->setFont(font);
    if (row.look & link) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, link_blue());
        label->setPalette(palette);
        // The pointer pictures are icons; their centre is the active point.
        label->setCursor(QCursor(QPixmap(QString::fromUtf8(row.pointer))));
    }
    return label;
}

QWidget* make_control(const ControlRow& row, QWidget* parent) {
    switch (row.kind) {
        case Kind::label:
            return make_label(row, parent);
        case Kind::image:
            return new ImageBox(row.text, parent);
        case Kind::frame:
            return new QGroupBox(QString::fromUtf8(row.text), parent);
        case Kind::list_box: {
            auto* list = new ListBox(parent);
            list->addItem(QString::fromUtf8(row.text));
            return list;
        }
        case Kind::text_box:
            return new QLineEdit(QString::fromUtf8(row.text), parent);
    }
    return nullptr;
}

}  // namespace

void build_controls(QWidget* window, const char* window_name, std::span<const ControlRow> rows) {
    for (const ControlRow& row : rows) {
        QWidget* parent = same(row.parent, window_name)
                              ? window
                              : control<QWidget>(window, row.parent);  // frames come first
        QWidget* widget = make_control(row, parent);
        widget->setObjectName(QString::fromLatin1(row.name));
        widget->setGeometry(pixels(row.left), pixels(row.top), pixels(row.width),
                            pixels(row.height));
        widget->setEnabled(row.start != Start::disabled);
        if (row.start == Start::hidden) widget->hide();
    }
}

void build_menu(QMenuBar* bar, std::span<const MenuRow> rows) {
    auto has_children = [&](const MenuRow& row) {
        return std::any_of(rows.begin(), rows.end(),
                           [&](const MenuRow& other) { return same(other.parent, row.name); });
    };
    for (const MenuRow& row : rows) {
        QWidget* parent = row.parent ? static_cast<QWidget*>(control<QMenu>(bar, row.parent)) : bar;
        QAction* action;
        if (has_children(row)) {
            auto* menu = new QMenu(QString::fromUtf8(row.caption), parent);
            menu->setObjectName(QString::fromLatin1(row.name));
            action = menu->menuAction();
        } else {
            action = new QAction(QString::fromUtf8(row.caption), parent);
            action->setSeparator(same(row.caption, "-"));
        }
        action->setObjectName(QString::fromLatin1(row.name));
        action->setEnabled(!(row.state & greyed));
        action->setCheckable(row.state & checked);
        action->setChecked(row.state & checked);
        parent->addAction(action);
    }
}

}  // namespace kestrivo::windows
