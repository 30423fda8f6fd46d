#pragma once

#include <cassert>
#include <optional>
#include <string_view>
#include <utility>
#include <variant>

namespace kestrivo::rom {

// Why an operation on the user's files did not happen.
enum class Failure {
    open_failed,           // the file could not be opened
    read_failed,           // the operating system refused a read
    write_failed,          // the operating system refused a write
    flush_failed,          // the written bytes could not be put on the disk
    close_failed,          // closing the file reported an error
    no_table_offset,       // the ROM is not a release whose starter table we know
    not_byte_text,         // a starter field holds something other than "0" to "255"
    place_past_end,        // a place to write lies beyond the end of the file
    no_species,            // the species file holds no name
    read_only,             // the file can be read but not written
    rom_changed,           // the file at the path is no longer the ROM that was opened
    partly_written,        // a write failed part-way and the old bytes could not be put back
    no_level_offset,       // the ROM's level byte was not found
    level_out_of_range,    // the level is not a whole number from 1 to 100
    no_first_battle,       // the ROM's first battle was not found
    no_wild_first_battle,  // the game's first battle is the rival's: it has no wild one to change
    species_out_of_range,  // the species is not one that the place can hold
    table_not_named,       // a known release whose own code no longer names its starter table
    no_ball_scripts,       // a game that keeps its starters in its ball scripts, none found
    not_a_rom,             // the file has no cartridge header: it is no Game Boy Advance ROM
    not_a_file,            // a folder, a device or a pipe has the name that a file would replace
    no_item_place,         // where the game gives the starter its held item was not found
    item_out_of_range,     // the item number is past the ROM's items
    key_item,              // a key item, which no Pokémon may hold
};

// A sentence in German that says what went wrong, for the window to show.
std::string_view german_reason(Failure failure);

// What a save that failed so left in the file, in German; empty where the reason says it.
std::string_view german_outcome(Failure failure);

// A value or the reason there is none.
template <class T>
class [[nodiscard]] Result {
  public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Result(Failure failure) : state_(std::in_place_index<1>, failure) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& operator*() { return value(); }
    const T& operator*() const { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    T& value() {
        assert(ok());
        return std::get<0>(state_);
    }
    const T& value() const {
        assert(ok());
        return std::get<0>(state_);
    }
    Failure failure() const {
        assert(!ok());
        return std::get<1>(state_);
    }

  private:
    std::variant<T, Failure> state_;
};

struct Done {};
using Status = Result<Done>;
inline Status success() { return Done{}; }

}  // namespace kestrivo::rom
