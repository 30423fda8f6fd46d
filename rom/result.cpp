/*
 * Maps each Failure to German text for the window: german_reason gives the sentence saying what
 * went wrong, german_outcome the sentence saying what a failed save left in the file, or nothing
 * where the reason already says it. Both only return views of string literals and keep no state,
 * so callers may keep the views and call them in any order.
 */
#include "rom/result.h"

namespace kestrivo::rom {

std::string_view german_reason(Failure failure) {
    switch (failure) {
        // Each enumerator has its own case returning one full German sentence ending in a period;
        // a new enumerator needs a case here too.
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
        case Failure::place_past_end:
            return "Die Datei ist kürzer, als die zu schreibenden Stellen verlangen.";
        case Failure::no_species:
            return "Die Namensdatei enthält keine Namen.";
        case Failure::read_only:
            return "Die Datei ist schreibgeschützt oder von einem anderen Programm gesperrt.";
        case Failure::rom_changed:
            return "Die Datei wurde seit dem Lesen verändert; sie ist nicht mehr dieselbe ROM.";
        case Failure::no_level_offset:
            return "In dieser ROM wurde kein Level gefunden.";
        case Failure::level_out_of_range:
            return "Das Level muss zwischen 1 und 100 liegen.";
        case Failure::no_first_battle:
            return "In dieser ROM wurde der erste Kampf nicht gefunden.";
        case Failure::no_wild_first_battle:
            // Adjacent literals join into one string at compile time, so the returned view covers
            // the whole sentence.
            return "In diesem Spiel ist der erste Kampf der gegen den Rivalen; einen wilden ersten "
                   "Gegner hat es nicht.";
        case Failure::species_out_of_range:
            return "Der erste Gegner muss ein Pokémon von 0 bis 510 sein.";
        case Failure::no_ball_scripts:
            return "In dieser ROM wurden die Skripte der drei Pokébälle nicht gefunden.";
        case Failure::not_a_rom:
            return "Diese Datei ist keine Game-Boy-Advance-ROM.";
        case Failure::table_not_named:
            return "Der Code dieser ROM nennt nicht die Starter-Tabelle ihrer Ausgabe; es wurde "
                   "keine Starter-Tabelle gefunden.";
        case Failure::not_a_file:
            return "Das ist keine Datei, sondern ein Ordner, ein Gerät oder eine Pipe; es wird "
                   "nicht ersetzt.";
        case Failure::no_item_place:
            return "In dieser ROM wurde nicht gefunden, wo der Starter sein Item bekommt.";
        case Failure::item_out_of_range:
            return "Ein Item mit dieser Nummer kennt diese ROM nicht.";
        case Failure::key_item:
            return "Das ist ein Basis-Item; ein Pokémon kann es nicht tragen.";
        case Failure::partly_written:
            return "Die Änderungen wurden nur zum Teil geschrieben und konnten nicht "
                   "rückgängig gemacht werden.";
    }
    // Reached only by a value matching no enumerator, such as one cast from an integer, since
    // every enumerator returns above.
    return "Unbekannter Fehler.";
}

// Unlike german_reason this switch has a default, so a new enumerator gets the nothing-saved
// sentence without any change here.
std::string_view german_outcome(Failure failure) {
    switch (failure) {
        // These come only after every byte went to the file.
        case Failure::flush_failed:
        case Failure::close_failed:
            return "Die Änderungen stehen in der Datei, sind aber vielleicht nicht sicher auf dem "
                   "Datenträger.";
        // The reason itself says what is in the file.
        case Failure::partly_written:
            // An empty view stands for no extra sentence; its data pointer may be null, so test it
            // with empty() rather than by pointer.
            return {};
        // Any other failure, including ones that never come from a save, gets the nothing-saved
        // sentence.
        default:
            return "Es wurde nichts gespeichert.";
    }
}

}  // namespace kestrivo::rom
