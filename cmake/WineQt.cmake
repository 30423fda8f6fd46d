# The tests of the Qt program built for Windows, under Wine (included by gui/CMakeLists.txt in
# that build). Two prefixes:
#
# - the prefix of cmake/Wine.cmake, without a screen, for the widget tests. They draw offscreen,
#   where Qt for Windows reads its fonts from a folder: the test wine_qt_prefix names one that
#   holds only Liberation Sans (Arial's metrics) in the prefix's environment, because Wine passes
#   no QT_ variable through from Linux.
# - a prefix with a screen (gui/tests/wine/desktop.sh: Xvfb and one Wine desktop), for the
#   tests that show the real windows; they take turns on it.

set(KESTRIVO_WINE_FONTS ${CMAKE_BINARY_DIR}/wine-fonts)
file(MAKE_DIRECTORY ${KESTRIVO_WINE_FONTS})
foreach(face Regular Bold Italic BoldItalic)
    set(font /usr/share/fonts/truetype/liberation2/LiberationSans-${face}.ttf)
    if(NOT EXISTS ${font})
        message(FATAL_ERROR "${font} is missing: tools/deps.sh installs fonts-liberation2.")
    endif()
    file(CREATE_LINK ${font} ${KESTRIVO_WINE_FONTS}/LiberationSans-${face}.ttf SYMBOLIC)
endforeach()
# Wine shows the root of Linux as drive Z:.
string(REPLACE "/" "\\\\" font_folder "Z:${KESTRIVO_WINE_FONTS}")
file(WRITE ${CMAKE_BINARY_DIR}/wine-qt.reg
     "REGEDIT4\n\n[HKEY_CURRENT_USER\\Environment]\n\"QT_QPA_FONTDIR\"=\"${font_folder}\"\n")
add_test(NAME wine_qt_prefix
         COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} regedit /S ${CMAKE_BINARY_DIR}/wine-qt.reg)
set_tests_properties(wine_qt_prefix PROPERTIES FIXTURES_REQUIRED wine_prefix
                                               FIXTURES_SETUP wine_qt_prefix)

# kestrivo_add_wine_qt_test(<name> <command...>): a test without a screen, as kestrivo_add_wine_test.
function(kestrivo_add_wine_qt_test name)
    add_test(NAME ${name} COMMAND ${ARGN})
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED "wine_prefix;wine_qt_prefix")
endfunction()

set(KESTRIVO_WINE_DESKTOP_SH ${PROJECT_SOURCE_DIR}/gui/tests/wine/desktop.sh)
set(KESTRIVO_WINE_DESKTOP ${CMAKE_BINARY_DIR}/wine-desktop)
add_test(NAME wine_desktop_start COMMAND sh ${KESTRIVO_WINE_DESKTOP_SH} start ${KESTRIVO_WINE_DESKTOP})
add_test(NAME wine_desktop_stop COMMAND sh ${KESTRIVO_WINE_DESKTOP_SH} stop ${KESTRIVO_WINE_DESKTOP})
set_tests_properties(wine_desktop_start PROPERTIES FIXTURES_SETUP wine_desktop)
set_tests_properties(wine_desktop_stop PROPERTIES FIXTURES_CLEANUP wine_desktop)

# kestrivo_add_wine_desktop_test(<name> <command...>): a test on the Wine desktop. A command of a
# Windows program of the build runs there as `desktop.sh run`; a script gets
# KESTRIVO_WINE_DESKTOP_SH and KESTRIVO_WINE_DESKTOP as its first two arguments itself. No test
# may wait for a window that never comes: each ends after five minutes at most.
function(kestrivo_add_wine_desktop_test name)
    add_test(NAME ${name} COMMAND ${ARGN})
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED wine_desktop
                         RESOURCE_LOCK wine_desktop TIMEOUT 300)
endfunction()
