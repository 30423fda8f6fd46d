# cmake -DPROGRAM=<kestrivo-cli> -DTEMPLATE=<kestrivo-cli.bash.in> -DOUTPUT=<file>
#       -P completion.cmake
#
# Writes the bash completion of kestrivo-cli with the commands and options that its --help lists
# (help_text.cmake): an option whose text starts with "set:" (or "show, set:") belongs to those commands alone, and
# one with a value's name after it (--level N) takes the next word as its value. The template's
# @DEFINITIONS@ become these lists, as variables of its completion function.

cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/help_text.cmake)
read_program_help("${PROGRAM}")

set(commands "")
set(options "")        # those of every command
set(value_options "")
math(EXPR last "${HELP_ENTRIES} - 1")
foreach(k RANGE ${last})
    set(name "${HELP_NAME_${k}}")
    if(name MATCHES "^[a-z]+$")
        string(APPEND commands " ${name}")
        set(${name}_options "")
        continue()
    endif()
    # "-h, --help" names one option twice; "--level N" names its value.
    string(REPLACE "," "" name "${name}")
    string(REGEX MATCHALL "-[-A-Za-z0-9]+" names "${name}")
    string(REPLACE ";" " " names "${names}")
    if(name MATCHES " [A-Z]")
        string(APPEND value_options " ${names}")
    endif()
    # "show, set: ..." gives it to both commands.
    set(owners "")
    if(HELP_TEXT_${k} MATCHES "^([a-z]+(, [a-z]+)*):")
        string(REPLACE ", " ";" owners "${CMAKE_MATCH_1}")
    endif()
    set(owned_by_command FALSE)
    foreach(owner IN LISTS owners)
        if(DEFINED ${owner}_options)
            string(APPEND ${owner}_options " ${names}")
            set(owned_by_command TRUE)
        endif()
    endforeach()
    if(NOT owned_by_command)
        string(APPEND options " ${names}")
    endif()
endforeach()

string(STRIP "${commands}" commands)
string(STRIP "${options}" options)
string(STRIP "${value_options}" value_options)
string(REPLACE " " ";" command_list "${commands}")
set(owned "")
foreach(command IN LISTS command_list)
    string(STRIP "${${command}_options}" command_options)
    string(APPEND owned " [${command}]=\"${command_options}\"")
endforeach()

set(DEFINITIONS "    local commands=\"${commands}\"
    local options=\"${options}\"
    local -A command_options=(${owned} )
    local value_options=\"${value_options}\"")
file(READ "${TEMPLATE}" script)
string(CONFIGURE "${script}" script @ONLY)
file(WRITE "${OUTPUT}" "${script}")
