#pragma once

#include <QWidget>

namespace kestrivo::windows {

// "Varns Lerntipp": how a species value is split into the two bytes of a starter slot, as fixed
// text. Nothing in it reacts to the user.
class Form2 : public QWidget {
    Q_OBJECT

  public:
    Form2();
};

}  // namespace kestrivo::windows
