# cmake -DGENERATOR=<debian_changelog.cmake> -DCHANGELOG=<made-up CHANGELOG.md>
#       -DEXPECTED=<file> -DOUTPUT=<file> -P changelog_check.cmake
#
# Runs the Debian changelog generator on a made-up changelog, at a fixed time for its unreleased
# part, compares the result with the one written out by hand, and has dpkg read it.

cmake_minimum_required(VERSION 3.25)

execute_process(
    COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=1800000000
            ${CMAKE_COMMAND} -DCHANGELOG=${CHANGELOG} -DVERSION=1.2.0
            "-DMAINTAINER=The Kestrivo developers <kestrivo@example.org>" -DOUTPUT=${OUTPUT}
            -P ${GENERATOR}
    COMMAND_ERROR_IS_FATAL ANY)
file(READ "${OUTPUT}" made)
file(READ "${EXPECTED}" expected)
if(NOT made STREQUAL expected)
    message(FATAL_ERROR "The changelog differs.\nExpected:\n${expected}\nMade:\n${made}")
endif()

execute_process(COMMAND dpkg-parsechangelog -l "${OUTPUT}" --all
                OUTPUT_QUIET ERROR_VARIABLE complaints RESULT_VARIABLE failed)
if(failed OR NOT complaints STREQUAL "")
    message(FATAL_ERROR "dpkg-parsechangelog does not take it:\n${complaints}")
endif()
