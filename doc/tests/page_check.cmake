# cmake -DPROGRAM=<program> -DPAGE=<its page, uncompressed> -P page_check.cmake
#
# The manual page as man shows it: without a warning from groff, from man as lintian runs it, with
# its sections, and naming every option that the program's --help names, with its text.

cmake_minimum_required(VERSION 3.25)

set(ENV{LC_ALL} C.UTF-8)
set(ENV{MANWIDTH} 1000)  # no line breaks inside what is looked for
execute_process(COMMAND groff -man -ww -z "${PAGE}" ERROR_VARIABLE groff_warnings)
execute_process(COMMAND man --warnings -E UTF-8 -l -Tutf8 -Z "${PAGE}"
                OUTPUT_QUIET ERROR_VARIABLE man_warnings)
if(NOT groff_warnings STREQUAL "" OR NOT man_warnings STREQUAL "")
    message(FATAL_ERROR "${PAGE}:\n${groff_warnings}${man_warnings}")
endif()

execute_process(COMMAND man -E UTF-8 -l "${PAGE}" OUTPUT_VARIABLE shown
                COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND "${PROGRAM}" --help OUTPUT_VARIABLE help COMMAND_ERROR_IS_FATAL ANY)
# Brackets would make a CMake list of them hold more than one option per element.
string(REGEX REPLACE "[][]" " " help "${help}")
string(REGEX MATCHALL "(^|[ ,])--?[a-z][-a-z]*" options "${help}")
list(REMOVE_DUPLICATES options)
if(NOT options)
    message(FATAL_ERROR "${PROGRAM} --help names no option:\n${help}")
endif()
foreach(option IN LISTS options)
    string(REGEX REPLACE "^[ ,]" "" option "${option}")
    if(NOT shown MATCHES "[^-a-z]${option}[^-a-z]")
        message(SEND_ERROR "The page of ${PROGRAM} does not name ${option}.")
    endif()
endforeach()
# The text of an option that names its commands ("show, set: zieht ...") is there after them.
string(REGEX MATCHALL "  [a-z]+(, [a-z]+)*: [^ \n]+ [^ \n]+" owned "${help}")
foreach(text IN LISTS owned)
    string(STRIP "${text}" text)
    string(FIND "${shown}" "${text}" at)
    if(at EQUAL -1)
        message(SEND_ERROR "The page of ${PROGRAM} does not say \"${text}\".")
    endif()
endforeach()
foreach(section ÜBERSICHT BESCHREIBUNG OPTIONEN "DIE LISTE DER NAMEN" EXIT-STATUS BEISPIELE
                DATEIEN "SIEHE AUCH")
    if(NOT shown MATCHES "\n${section}\n")
        message(SEND_ERROR "The page of ${PROGRAM} has no section ${section}.")
    endif()
endforeach()
