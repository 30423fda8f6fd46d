# The whole Windows program: the mingw-w64 compilers of the windows preset, and the Qt for Windows
# that tools/windows-qt.sh builds into the cache. KESTRIVO_WINDOWS_QT (a variable or an environment
# variable) names another Qt for Windows built with these compilers.
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-x86_64.cmake)

# The toolchain is read again for each compile check: the folder is found once per run of CMake.
if(NOT KESTRIVO_WINDOWS_QT)
    set(KESTRIVO_WINDOWS_QT "$ENV{KESTRIVO_WINDOWS_QT}")
endif()
if(NOT KESTRIVO_WINDOWS_QT)
    execute_process(
        COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/../tools/windows-qt.sh --prefix
        OUTPUT_VARIABLE KESTRIVO_WINDOWS_QT OUTPUT_STRIP_TRAILING_WHITESPACE
        COMMAND_ERROR_IS_FATAL ANY)
endif()
set(ENV{KESTRIVO_WINDOWS_QT} "${KESTRIVO_WINDOWS_QT}")
if(NOT EXISTS ${KESTRIVO_WINDOWS_QT}/lib/cmake/Qt6/Qt6Config.cmake)
    message(FATAL_ERROR "There is no Qt for Windows in ${KESTRIVO_WINDOWS_QT}: "
                        "bash tools/windows-qt.sh builds it (about 25 minutes, once).")
endif()

# The mingw sysroot stays the only root of the target's files besides that Qt; the host's moc,
# rcc and uic build for it, as they built that Qt.
list(APPEND CMAKE_FIND_ROOT_PATH ${KESTRIVO_WINDOWS_QT})
set(QT_HOST_PATH /usr)
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)  # Debian keeps them there
