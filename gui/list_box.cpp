#include "gui/list_box.h"

namespace kestrivo::windows {

ListBox::ListBox(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Every row is one line of text; laying out hundreds of names then needs no measuring.
    setUniformItemSizes(true);
    // Every move of the selected row, by mouse, keyboard or code, and also the emptying of the
    // list, ends in a selection change.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ListBox::notify_if_moved);
}

int ListBox::position() const {
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().row();
}

void ListBox::set_position(int position) {
    if (position < -1 || position >= count()) return;
    if (position == -1) {
        selectionModel()->clear();
        return;
    }
    const QModelIndex index = model()->index(position, 0);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    scrollTo(index);
}

QItemSelectionModel::SelectionFlags ListBox::selectionCommand(const QModelIndex& index,
                                                              const QEvent* event) const {
    // A press on empty space or a Ctrl+click would clear the choice; keep it instead.
    if (!index.isValid()) return QItemSelectionModel::NoUpdate;
    QItemSelectionModel::SelectionFlags command = QListWidget::selectionCommand(index, event);
    if (command & QItemSelectionModel::Deselect) return QItemSelectionModel::NoUpdate;
    return command;
}

void ListBox::focusInEvent(QFocusEvent* event) {
    // Qt makes the first row current when a list without one gets the focus; that row would then
    // look chosen and the next arrow key would skip it. Focus alone moves nothing here.
    const bool had_current = currentIndex().isValid();
    QListWidget::focusInEvent(event);
    if (!had_current && currentIndex().isValid() && position() == -1) {
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
}

void ListBox::notify_if_moved() {
    const int now = position();
    if (now == reported_) return;
    reported_ = now;
    emit click();
}

}  // namespace kestrivo::windows
