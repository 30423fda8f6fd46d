# cmake -DPROGRAM=<program> -DTEMPLATE=<page.in> -DVERSION=<version> -DOUTPUT=<page>
#       -P man_page.cmake
#
# Writes a program's manual page. What its --help says (help_text.cmake) the page says too, in the
# template's places: @SYNOPSIS@, @DESCRIPTION@, @ARGUMENTS@ (the commands or arguments of the
# list), @OPTIONS@, @NOTES@ and @EXIT_STATUS@; the template adds the rest. The page comes out as
# ASCII, every other letter as its glyph name, which groff and mandoc show alike in any locale.

cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/help_text.cmake)
read_program_help("${PROGRAM}")

# Text as roff reads it: a backslash and a dash as themselves.
function(roff_text text out)
    string(REPLACE "\\" "\\e" text "${text}")
    string(REPLACE "-" "\\-" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

# A line of text, which must not start as a request does.
function(roff_line text out)
    roff_text("${text}" text)
    if(text MATCHES "^[.']")
        string(PREPEND text "\\&")
    endif()
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

# How a call is written: commands and options in bold, the names of values (ROM, DATEI) in italics,
# the brackets, bars and dots between them upright.
function(roff_call call out)
    set(result "")
    # Piece by piece without CMake lists, which take a '[' for a bracket of their own.
    while(call MATCHES "^([A-Za-z0-9_-]+|[^A-Za-z0-9_-]+)(.*)$")
        set(piece "${CMAKE_MATCH_1}")
        set(call "${CMAKE_MATCH_2}")
        roff_text("${piece}" text)
        if(piece MATCHES "^[-a-z]")
            string(APPEND result "\\fB${text}\\fR")
        elseif(piece MATCHES "^[A-Z]")
            string(APPEND result "\\fI${text}\\fR")
        else()
            string(APPEND result "${text}")
        endif()
    endwhile()
    set(${out} "${result}" PARENT_SCOPE)
endfunction()

# Paragraphs separated by empty lines, each after a paragraph break.
function(roff_paragraphs text out)
    set(result "")
    while(NOT text STREQUAL "")
        take_line(text line)
        if(NOT line STREQUAL "")
            roff_line("${line}" line)
            string(APPEND result ".PP\n${line}\n")
        endif()
    endwhile()
    set(${out} "${result}" PARENT_SCOPE)
endfunction()

set(SYNOPSIS "")
set(lines "${HELP_SYNOPSIS}")
while(NOT lines STREQUAL "")
    take_line(lines line)
    if(NOT line STREQUAL "")
        roff_call("${line}" call)
        string(APPEND SYNOPSIS "${call}\n.br\n")
    endif()
endwhile()
string(REGEX REPLACE "\n\\.br\n$" "" SYNOPSIS "${SYNOPSIS}")

roff_paragraphs("${HELP_DESCRIPTION}" DESCRIPTION)
string(REGEX REPLACE "^\\.PP\n" "" DESCRIPTION "${DESCRIPTION}")
roff_paragraphs("${HELP_NOTES}" NOTES)

set(ARGUMENTS "")
set(OPTIONS "")
math(EXPR last "${HELP_ENTRIES} - 1")
foreach(k RANGE ${last})
    roff_call("${HELP_NAME_${k}}" name)
    roff_line("${HELP_TEXT_${k}}" text)
    # "set: ..." or "show, set: ..." names the commands that take the option.
    if(text MATCHES "^([a-z]+(, [a-z]+)*):(.*)$")
        set(rest "${CMAKE_MATCH_3}")
        string(REGEX REPLACE "([a-z]+)" "\\\\fB\\1\\\\fR" owners "${CMAKE_MATCH_1}")
        set(text "${owners}:${rest}")
    endif()
    if(HELP_NAME_${k} MATCHES "^-")
        string(APPEND OPTIONS ".TP\n${name}\n${text}\n")
    else()
        string(APPEND ARGUMENTS ".TP\n${name}\n${text}\n")
    endif()
endforeach()

set(EXIT_STATUS "")
math(EXPR last "${HELP_STATUSES} - 1")
foreach(k RANGE ${last})
    roff_line("${HELP_MEANING_${k}}" meaning)
    string(APPEND EXIT_STATUS ".TP\n.B ${HELP_STATUS_${k}}\n${meaning}\n")
endforeach()

foreach(part SYNOPSIS DESCRIPTION NOTES ARGUMENTS OPTIONS EXIT_STATUS)
    string(REGEX REPLACE "\n$" "" ${part} "${${part}}")
endforeach()
file(READ "${TEMPLATE}" page)
string(CONFIGURE "${page}" page @ONLY)

# The letters beyond ASCII that the pages use, as groff and mandoc name them.
set(glyphs
    "ä=\\[:a]" "ö=\\[:o]" "ü=\\[:u]" "Ä=\\[:A]" "Ö=\\[:O]" "Ü=\\[:U]" "ß=\\[ss]"
    "é=\\['e]" "É=\\['E]" "„=\\[Bq]" "“=\\[lq]" "”=\\[rq]" "–=\\[en]" "—=\\[em]")
foreach(glyph IN LISTS glyphs)
    string(REGEX MATCH "^([^=]+)=(.*)$" ignored "${glyph}")
    string(REPLACE "${CMAKE_MATCH_1}" "${CMAKE_MATCH_2}" page "${page}")
endforeach()
if(page MATCHES "[^\t\n -~]+")
    message(FATAL_ERROR "The page of ${PROGRAM} holds \"${CMAKE_MATCH_0}\", which has no glyph "
                        "name in doc/man_page.cmake yet: add it there.")
endif()
file(WRITE "${OUTPUT}" "${page}")
