#pragma once

#include <QListWidget>

namespace kestrivo::windows {

// A list box as the window's handlers need it. It raises click() whenever its selected position
// changes, whoever changed it (mouse, keyboard or code, emptying the list included), before the
// change returns; never otherwise. Getting the focus selects nothing, and the user can move the
// selection but not clear it.
class ListBox : public QListWidget {
    Q_OBJECT

  public:
    explicit ListBox(QWidget* parent = nullptr);

    // The selected row, -1 when none is selected.
    int position() const;
    // Selects that row, or nothing for -1. A position outside the list changes nothing.
    void set_position(int position);

  signals:
    void click();

  protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override;
    void focusInEvent(QFocusEvent* event) override;

  private:
    void notify_if_moved();

    int reported_ = -1;  // the position that the last notification told
};

}  // namespace kestrivo::windows
