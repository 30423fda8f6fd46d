# Reads a program's --help, the one source of its manual page and its shell completion. The text
# has this form (the help of kestrivo and of kestrivo-cli):
#
#   Aufruf:                                   the synopsis: a line per way to call it, indented
#     kestrivo-cli set ROM [--level N]        by two blanks; a deeper line goes on with the one
#                      [--patch DATEI]        before it
#
#   Zeigt und ändert ...                      the description: paragraphs at the left edge
#
#     show             zeigt je ROM ...       the list: a name (a command or an argument; with a
#     --level N        set: schreibt ...      dash, an option with its value's name), two blanks or
#                      ... weiter             more, its text; a deeper line goes on with the text,
#     --opponent SPECIES                      also under a name that fills its line.
#                      set: schreibt ...      "set:" in front: only the command set takes it
#
#   SPECIES ist ...                           notes: paragraphs at the left edge
#
#   Exit-Status: 0 erledigt, 1 falscher ...   the exit statuses: a number, its meaning, a comma

include(${CMAKE_CURRENT_LIST_DIR}/../cmake/TextLines.cmake)

# read_help(<text>) sets, in the caller's scope:
#   HELP_SYNOPSIS     the synopsis lines, without their indent, each ending in a newline
#   HELP_DESCRIPTION  the description's paragraphs, each one line, separated by an empty line
#   HELP_NOTES        the notes in the same form
#   HELP_ENTRIES      the number of entries of the list; for k from 0: HELP_NAME_<k> (the
#                     left column) and HELP_TEXT_<k> (the right one, joined into one line)
#   HELP_STATUSES     the number of exit statuses; HELP_STATUS_<k> and HELP_MEANING_<k>
# Not CMake lists: a text may hold a ';'. A help that lacks the synopsis, the list or the exit
# statuses stops the build, so that a change of its form cannot thin out the page unseen.
function(read_help text)
    set(help "${text}")
    set(part before)
    set(synopsis "")
    set(description "")
    set(notes "")
    set(exit_text "")
    set(paragraph "")
    set(entries 0)
    string(APPEND text "\n")
    while(NOT text STREQUAL "")
        take_line(text line)
        if(part STREQUAL "before" AND line STREQUAL "Aufruf:")
            set(part synopsis)
        elseif(part STREQUAL "synopsis" AND line MATCHES "^   +(.+)$" AND NOT synopsis STREQUAL "")
            string(REGEX REPLACE "\n$" " ${CMAKE_MATCH_1}\n" synopsis "${synopsis}")
        elseif(part STREQUAL "synopsis" AND line MATCHES "^  ([^ ].*)$")
            string(APPEND synopsis "${CMAKE_MATCH_1}\n")
        elseif(line MATCHES "^  ([^ ].*)$" AND NOT part STREQUAL "before")
            if(part STREQUAL "list")
                math(EXPR last "${entries} - 1")
                set(HELP_TEXT_${last} "${entry_text}" PARENT_SCOPE)
            endif()
            # The name, and its text after two blanks or more if it shares the line.
            set(entry_text "")
            set(name "${CMAKE_MATCH_1}")
            if(name MATCHES "^([^ ].*[^ ])  +([^ ].*)$")
                set(name "${CMAKE_MATCH_1}")
                set(entry_text "${CMAKE_MATCH_2}")
            endif()
            set(HELP_NAME_${entries} "${name}" PARENT_SCOPE)
            math(EXPR entries "${entries} + 1")
            set(part list)
        elseif(part STREQUAL "list" AND line MATCHES "^   +(.+)$")
            if(entry_text STREQUAL "")
                set(entry_text "${CMAKE_MATCH_1}")
            else()
                string(APPEND entry_text " ${CMAKE_MATCH_1}")
            endif()
        else()
            if(part STREQUAL "list")
                math(EXPR last "${entries} - 1")
                set(HELP_TEXT_${last} "${entry_text}" PARENT_SCOPE)
                set(part notes)
            elseif(part STREQUAL "synopsis")
                set(part description)
            endif()
            if(line STREQUAL "")
                # The end of a paragraph: the exit statuses, a note or a part of the description.
                if(paragraph MATCHES "^Exit-Status: (.*)$")
                    set(exit_text "${CMAKE_MATCH_1}")
                elseif(NOT paragraph STREQUAL "" AND part STREQUAL "notes")
                    string(APPEND notes "${paragraph}\n\n")
                elseif(NOT paragraph STREQUAL "")
                    string(APPEND description "${paragraph}\n\n")
                endif()
                set(paragraph "")
            elseif(paragraph STREQUAL "")
                set(paragraph "${line}")
            else()
                string(APPEND paragraph " ${line}")
            endif()
        endif()
    endwhile()

    # "0 erledigt, 1 falscher Aufruf." as one status per line.
    string(REGEX REPLACE "\\.$" "" exit_text "${exit_text}")
    string(REGEX REPLACE ", ([0-9]+) " "\n\\1 " exit_text "${exit_text}")
    set(statuses 0)
    while(NOT exit_text STREQUAL "")
        take_line(exit_text line)
        if(line MATCHES "^([0-9]+) (.+)$")
            set(HELP_STATUS_${statuses} "${CMAKE_MATCH_1}" PARENT_SCOPE)
            set(HELP_MEANING_${statuses} "${CMAKE_MATCH_2}" PARENT_SCOPE)
            math(EXPR statuses "${statuses} + 1")
        endif()
    endwhile()

    if(synopsis STREQUAL "" OR entries EQUAL 0 OR statuses EQUAL 0)
        message(FATAL_ERROR "The help lacks its synopsis (\"Aufruf:\"), its list of options or "
                            "its \"Exit-Status:\"; see doc/help_text.cmake:\n${help}")
    endif()
    string(REGEX REPLACE "\n\n$" "" description "${description}")
    string(REGEX REPLACE "\n\n$" "" notes "${notes}")
    set(HELP_SYNOPSIS "${synopsis}" PARENT_SCOPE)
    set(HELP_DESCRIPTION "${description}" PARENT_SCOPE)
    set(HELP_NOTES "${notes}" PARENT_SCOPE)
    set(HELP_ENTRIES ${entries} PARENT_SCOPE)
    set(HELP_STATUSES ${statuses} PARENT_SCOPE)
endfunction()

# Runs the program with --help and reads its text as read_help does.
macro(read_program_help program)
    execute_process(COMMAND "${program}" --help OUTPUT_VARIABLE read_program_help_text
                    RESULT_VARIABLE read_program_help_failed)
    if(read_program_help_failed)
        message(FATAL_ERROR "${program} --help failed: ${read_program_help_failed}")
    endif()
    read_help("${read_program_help_text}")
endmacro()
