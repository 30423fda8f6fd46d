# cmake -DPROGRAM=<kestrivo> -DVERSION=<version> [-DLAUNCHER=<wine runner>] -P command_line_check.cmake
#
# The program's answers to its command line, with no display and no Qt platform named: each
# comes before any window system starts, on the stream and with the status a script tests.

cmake_minimum_required(VERSION 3.25)

# The Wine runner and its prefix, joined by "|" so that they pass as one argument.
string(REPLACE "|" ";" LAUNCHER "${LAUNCHER}")

unset(ENV{DISPLAY})
unset(ENV{WAYLAND_DISPLAY})
unset(ENV{QT_QPA_PLATFORM})

# arguments | status | standard output | standard error (regular expressions)
set(cases
    "--help|0|^Aufruf:\n  kestrivo \\[ROM\\]\n.*Smaragd.*-v, --version|^$"
    "--version|0|^kestrivo ${VERSION}\n$|^$"
    "--frob|1|^$|^kestrivo: Unbekannte Option „--frob“. Hilfe: kestrivo --help\n$"
    "a.gba,b.gba|1|^$|^kestrivo: Es kann nur eine ROM geöffnet werden.\n$"
)
foreach(case IN LISTS cases)
    string(REPLACE "|" ";" fields "${case}")
    list(GET fields 0 arguments)
    list(GET fields 1 expected_status)
    list(GET fields 2 expected_out)
    list(GET fields 3 expected_err)
    string(REPLACE "," ";" arguments "${arguments}")
    execute_process(COMMAND ${LAUNCHER} "${PROGRAM}" ${arguments} RESULT_VARIABLE status
                    OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT status STREQUAL expected_status OR NOT out MATCHES "${expected_out}"
       OR NOT err MATCHES "${expected_err}")
        message(SEND_ERROR "kestrivo ${arguments}: status ${status}\n"
                           "standard output:\n${out}\nstandard error:\n${err}")
    endif()
endforeach()
