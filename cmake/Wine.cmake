# The tests of a cross build for Windows run under Wine, in a prefix inside the build folder that
# the test wine_prefix makes afresh once per test run; every test of a Windows program needs it.

find_program(KESTRIVO_WINE wine)
if(NOT KESTRIVO_WINE)
    message(FATAL_ERROR "Wine is missing: tools/deps.sh installs it.")
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh
                                  ${CMAKE_BINARY_DIR}/wine-prefix)

add_test(NAME wine_prefix COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} --new-prefix)
set_tests_properties(wine_prefix PROPERTIES FIXTURES_SETUP wine_prefix)

# kestrivo_add_wine_test(<name> <command...>): a test in this run's prefix. A command that names
# a target of the build runs under Wine by itself; any other gets ${CMAKE_CROSSCOMPILING_EMULATOR}
# to start the Windows programs it needs.
function(kestrivo_add_wine_test name)
    add_test(NAME ${name} COMMAND ${ARGN})
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED wine_prefix)
endfunction()
