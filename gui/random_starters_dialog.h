#pragma once

#include <QDialog>
#include <QStringList>
#include <cstdint>
#include <optional>

#include "rom/species/draw.h"

class QComboBox;
class QLineEdit;

namespace kestrivo::windows {

// "Zufällige Starter": the rules of the draw and its seed. It draws nothing itself: OK asks the
// main window to draw, which closes it only where the draw succeeded. Its choices stay as they
// are from one opening to the next.
class RandomStartersDialog final : public QDialog {
    Q_OBJECT

  public:
    explicit RandomStartersDialog(QWidget* parent);

    // The types that "Ein Typ für alle drei" offers after "Zufällig", by type number, as the ROM
    // names them. The type chosen before stays chosen where there is one of its number.
    void set_type_names(const QStringList& names);

    rom::DrawRules rules() const;

    // The seed of the field; an empty field gets one from the system, which it then shows. None
    // where the field holds anything but a number from 0 to 4294967295.
    std::optional<std::uint32_t> take_seed();

  signals:
    // OK was clicked.
    void draw();

  private:
    QComboBox* cboSpecies_;
    QComboBox* cboTypes_;
    QComboBox* cboType_;
    QLineEdit* txtSeed_;
};

}  // namespace kestrivo::windows
