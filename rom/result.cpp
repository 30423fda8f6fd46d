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
            return "In dieser ROM wurde keine Starter-Tabelle gefunden.";
        case Failure::not_byte_text:
            return "Mindestens ein Starter hat keinen gültigen Wert (0 bis 255 je Byte).";
        case Failure::table_past_end:
            return "Die Datei ist zu kurz für die Starter-Tabelle.";
        case Failure::no_species:
            return "Die Datei pokemon.ini enthält keine Namen.";
        case Failure::read_only:
            return "Die Datei ist schreibgeschützt oder von einem anderen Programm gesperrt.";
        case Failure::rom_changed:
            return "Die Datei wurde seit dem Öffnen verändert; sie ist nicht mehr die angezeigte "
                   "ROM. Bitte die ROM neu öffnen.";
        case Failure::no_level_offset:
            return "In dieser ROM wurde kein Level gefunden.";
        case Failure::level_out_of_range:
            return "Das Level muss zwischen 1 und 100 liegen.";
        case Failure::level_not_written:
            return "Die neuen Starter stehen in der Datei, das Level konnte aber nicht geschrieben "
                   "werden.";
        case Failure::partly_written:
            return "Die Starter-Tabelle wurde nur zum Teil geschrieben und konnte nicht "
                   "wiederhergestellt werden.";
    }
    return "Unbekannter Fehler.";
}

}  // namespace kestrivo::rom
