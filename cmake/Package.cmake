# `cpack -G DEB` in the build folder: a Debian package of the installed tree, under /usr.
# In the Windows build, `cpack` makes the zip and the installer instead (WindowsPackage.cmake).

set(CPACK_PACKAGE_NAME kestrivo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Kestrivo developers")
set(CPACK_PACKAGE_CONTACT "The Kestrivo developers <kestrivo@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "changes the starter Pokémon in ROMs of Pokémon Ruby and Sapphire")
set(CPACK_STRIP_FILES ON)
if(WIN32)
    include(${CMAKE_CURRENT_LIST_DIR}/WindowsPackage.cmake)
    return()
endif()
set(CPACK_GENERATOR DEB)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# The libraries the program links, found by dpkg-shlibdeps; and what it needs that no link shows:
# Qt's German texts for its own dialogs, and the faces that the windows are measured in.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n, fonts-liberation2")
# The long description below the summary: English, then German (CPack indents the lines and
# marks the empty one as a paragraph break).
string(JOIN "\n" CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Kestrivo changes the three starter Pokémon that Pokémon Ruby and Pokémon"
    "Sapphire (Game Boy Advance, English and Japanese releases) offer at the"
    "start of the game. Open a ROM image, pick three species, save: it rewrites"
    "the six bytes of the starter table in the ROM file itself and changes"
    "nothing else in it. Its window is German."
    ""
    "Kestrivo ändert die drei Starter-Pokémon, die Pokémon Rubin und Pokémon"
    "Saphir (Game Boy Advance, englische und japanische Fassungen) zu Beginn"
    "des Spiels anbieten. ROM öffnen, drei Pokémon wählen, speichern: Kestrivo"
    "schreibt die sechs Bytes der Startertabelle in die ROM-Datei selbst und"
    "ändert sonst nichts an ihr.")

include(CPack)
