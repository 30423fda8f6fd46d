# The Windows program's folder: what kestrivo.exe needs beside it to start on a Windows without Qt.
# The build puts it into bin/ beside the programs, stripped, so that they run there (under Wine
# too); the install takes the same files into the install folder, where the zip and the installer
# take them from.
#
#   Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll           Qt
#   libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll   the C++ run time that Qt links
#   zlib1.dll                                       the CRC-32 of kestrivo-cli.exe's patches
#   plugins/platforms/qwindows.dll                  the windows
#   plugins/imageformats/qgif.dll qico.dll          the logos, icons and pointers
#   translations/qtbase_de.qm                       Qt's own texts in German (the file dialog)
#   qt.conf                                         says where the plugins and translations are
#   licenses/Qt/                                    Qt's licence and those of what it has built in
#
# Only the tests use Qt6Test.dll and plugins/platforms/qoffscreen.dll; they stay in the build.

# Qt6_DIR is PREFIX/lib/cmake/Qt6.
get_filename_component(KESTRIVO_QT_PREFIX ${Qt6_DIR}/../../.. ABSOLUTE)

# The run-time libraries of this compiler, where the compiler itself finds them (Debian's
# mingw-w64), or beside it (MinGW on Windows).
get_filename_component(compiler_folder ${CMAKE_CXX_COMPILER} DIRECTORY)
set(runtime_dlls)
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
        set(path ${compiler_folder}/${dll})
    endif()
    if(NOT EXISTS "${path}")
        message(FATAL_ERROR "${CMAKE_CXX_COMPILER} has no ${dll}.")
    endif()
    get_filename_component(path ${path} REALPATH)
    list(APPEND runtime_dlls ${path})
endforeach()

# kestrivo-cli.exe links zlib as a DLL where the mingw sysroot has its import library. (Wine has a
# zlib1.dll of its own, so only this list keeps it in the package that Windows needs.)
find_package(ZLIB REQUIRED)
if(ZLIB_LIBRARY MATCHES "\\.dll\\.a$")
    get_filename_component(zlib_folder ${ZLIB_LIBRARY} DIRECTORY)
    find_file(KESTRIVO_ZLIB_DLL zlib1.dll PATHS ${zlib_folder} ${zlib_folder}/../bin NO_DEFAULT_PATH
              NO_CMAKE_FIND_ROOT_PATH)
    if(NOT KESTRIVO_ZLIB_DLL)
        message(FATAL_ERROR "zlib1.dll is missing beside ${ZLIB_LIBRARY}.")
    endif()
    list(APPEND runtime_dlls ${KESTRIVO_ZLIB_DLL})
endif()

# Debian's qt6-translations-l10n here; a Qt for Windows from Qt's own installer has it in itself.
find_file(KESTRIVO_QTBASE_DE qtbase_de.qm
          PATHS /usr/share/qt6/translations ${KESTRIVO_QT_PREFIX}/translations NO_DEFAULT_PATH
          NO_CMAKE_FIND_ROOT_PATH)
if(NOT KESTRIVO_QTBASE_DE)
    message(FATAL_ERROR "Qt's German texts are missing: tools/deps.sh installs "
                        "qt6-translations-l10n.")
endif()

set(qt_conf ${CMAKE_CURRENT_BINARY_DIR}/qt.conf)
file(WRITE ${qt_conf} "[Paths]\nPrefix = .\nPlugins = plugins\nTranslations = translations\n")

# kestrivo_stage(<folder in bin/> <for: program|tests> <files...>): copies the files into that
# folder of bin/, DLLs stripped, and installs those of the program into the same folder there.
set(kestrivo_staged)
function(kestrivo_stage folder use)
    foreach(source IN LISTS ARGN)
        get_filename_component(name ${source} NAME)
        set(staged ${KESTRIVO_OUTPUT_DIR}/${folder}/${name})
        if(name MATCHES "\\.dll$")
            set(copy ${CMAKE_STRIP} --strip-unneeded -o ${staged} ${source})
        else()
            set(copy ${CMAKE_COMMAND} -E copy ${source} ${staged})
        endif()
        add_custom_command(OUTPUT ${staged}
                           COMMAND ${CMAKE_COMMAND} -E make_directory ${KESTRIVO_OUTPUT_DIR}/${folder}
                           COMMAND ${copy}
                           DEPENDS ${source} VERBATIM)
        list(APPEND kestrivo_staged ${staged})
        if(use STREQUAL program)
            install(FILES ${staged} DESTINATION ${CMAKE_INSTALL_BINDIR}/${folder})
        endif()
    endforeach()
    set(kestrivo_staged ${kestrivo_staged} PARENT_SCOPE)
endfunction()

set(qt ${KESTRIVO_QT_PREFIX})
kestrivo_stage(. program ${qt}/bin/Qt6Core.dll ${qt}/bin/Qt6Gui.dll ${qt}/bin/Qt6Widgets.dll
               ${runtime_dlls} ${qt_conf})
kestrivo_stage(plugins/platforms program ${qt}/plugins/platforms/qwindows.dll)
kestrivo_stage(plugins/imageformats program ${qt}/plugins/imageformats/qgif.dll
               ${qt}/plugins/imageformats/qico.dll)
kestrivo_stage(translations program ${KESTRIVO_QTBASE_DE})
kestrivo_stage(. tests ${qt}/bin/Qt6Test.dll)
kestrivo_stage(plugins/platforms tests ${qt}/plugins/platforms/qoffscreen.dll)
add_custom_target(kestrivo_windows_runtime ALL DEPENDS ${kestrivo_staged})

if(EXISTS ${qt}/licenses)
    install(DIRECTORY ${qt}/licenses/ DESTINATION ${CMAKE_INSTALL_BINDIR}/licenses/Qt)
endif()

# The icon that the Explorer, the Start menu and "Open with" show, and the version that the file's
# properties give.
set(KESTRIVO_ICON_FILE ${PROJECT_SOURCE_DIR}/pictures/kestrivo.ico)
configure_file(${CMAKE_CURRENT_LIST_DIR}/../gui/kestrivo.rc.in
               ${CMAKE_CURRENT_BINARY_DIR}/kestrivo.rc @ONLY)
