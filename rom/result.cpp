#include "result.h"

namespace kestrivo::rom {

std::string_view german_reason(Failure failure) {
    switch (failure) {
        case Failure::open_failed:
            return "Die Datei konnte nicht geöffnet werden.";
        case Failure::read_failed:
            return "Die Datei konnte nicht gelesen werden.";
        case Failure::write_failed:
            return "Die Datei konnte nicht geschrieben werden.";
        case Failure::flush_failed:
            return "Die Daten konnten nicht auf den Datenträger geschrieben werden.";
        case Failure::close_failed:
            return "Die Datei konnte nicht geschlossen werden.";
        case Failure::no_table_offset:
            return "Diese ROM ist keine bekannte Version von Pokémon Rubin oder Saphir.";
        case Failure::not_byte_text:
            return "Mindestens ein Starter hat keinen gültigen Wert (0 bis 255 je Byte).";
        case Failure::table_past_end:
            return "Die Datei ist zu kurz für die Starter-Tabelle.";
        case Failure::no_species:
            return "Die Datei pokemon.ini enthält keine Namen.";
    }
    return "Unbekannter Fehler.";
}

}  // namespace kestrivo::rom
