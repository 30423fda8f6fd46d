# `cpack` in the Windows build folder: what a Windows user downloads, both of the installed folder
# (the programs, pokemon.ini, Qt and the C++ run time, plugins, Qt's German texts, qt.conf, the
# README and the licences; stripped):
#
#   kestrivo-VERSION-windows-x64.zip   unpack anywhere and start kestrivo.exe
#   kestrivo-VERSION-windows-x64.exe   the installer (NSIS), in German: Start menu entry,
#                                      uninstaller, "Öffnen mit" for .gba and .agb files
#
# Included by Package.cmake, after the settings that all packages share; it ends with CPack.

# The README, and the licence once the project has one, as a Windows user opens them: text files.
# The README links to the manual and to kestrivo-cli's page, which a download has no folder for:
# they follow it in the one file.
set(readme_parts README.md doc/manual.md doc/kestrivo-cli.md)
set(readme_text "")
foreach(part IN LISTS readme_parts)
    file(READ ${PROJECT_SOURCE_DIR}/${part} part_text)
    if(NOT readme_text STREQUAL "")
        string(APPEND readme_text "\n\n---------------------------------------- ${part}\n\n")
    endif()
    string(APPEND readme_text "${part_text}")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${part})
endforeach()
file(WRITE ${CMAKE_BINARY_DIR}/README.txt "${readme_text}")
install(FILES ${CMAKE_BINARY_DIR}/README.txt DESTINATION ${CMAKE_INSTALL_BINDIR})
if(EXISTS ${PROJECT_SOURCE_DIR}/LICENSE)
    install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_BINDIR}
            RENAME LICENSE.txt)
endif()

set(CPACK_GENERATOR ZIP NSIS)
set(CPACK_PACKAGE_FILE_NAME kestrivo-${PROJECT_VERSION}-windows-x64)
set(CPACK_PACKAGE_INSTALL_DIRECTORY Kestrivo)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Kestrivo)
# The zip unpacks into a folder of its own name, as CPack's archives do.

# The installer is built from our own template (cmake/nsis/NSIS.template.in): German only, one
# page less than CPack's (no PATH choice), and with the file types.
list(APPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR}/nsis)
set(CPACK_NSIS_PACKAGE_NAME Kestrivo)
set(CPACK_NSIS_DISPLAY_NAME Kestrivo)
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_MUI_ICON ${PROJECT_SOURCE_DIR}/pictures/kestrivo.ico)
set(CPACK_NSIS_MUI_UNIICON ${PROJECT_SOURCE_DIR}/pictures/kestrivo.ico)
set(CPACK_NSIS_INSTALLED_ICON_NAME kestrivo.exe)
set(CPACK_NSIS_COMPRESSOR "/SOLID lzma")
set(CPACK_NSIS_UNINSTALL_NAME Deinstallieren)
# The template is UTF-8 without a byte order mark.
set(CPACK_NSIS_EXECUTABLE_PRE_ARGUMENTS -INPUTCHARSET UTF8)

include(CPack)
