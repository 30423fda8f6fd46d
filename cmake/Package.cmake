# `cpack -G DEB` in the build folder: a Debian package of the installed tree, under /usr.
# In the Windows build, `cpack` makes the zip and the installer instead (WindowsPackage.cmake), in
# the browser build the page's zip (WebPackage.cmake).

set(CPACK_PACKAGE_NAME kestrivo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Kestrivo developers")
set(CPACK_PACKAGE_CONTACT "${KESTRIVO_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "changes the starters of Pokémon Ruby, Sapphire, Emerald, FireRed and LeafGreen")
set(CPACK_STRIP_FILES ON)
if(WIN32)
    include(${CMAKE_CURRENT_LIST_DIR}/WindowsPackage.cmake)
    return()
endif()
if(EMSCRIPTEN)
    include(${CMAKE_CURRENT_LIST_DIR}/WebPackage.cmake)
    return()
endif()
set(CPACK_GENERATOR DEB)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# The libraries the program links, found by dpkg-shlibdeps; and what it needs that no link shows:
# Qt's German texts for its own dialogs, and the faces that the windows are measured in.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n, fonts-liberation2")
# A Japanese ROM's species names are kana: a face that has them (a desktop in Japanese has one).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk | fonts-ipafont-gothic")
# The long description below the summary: English, then German (CPack indents the lines and
# marks the empty one as a paragraph break).
string(JOIN "\n" CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Kestrivo changes the three starter Pokémon, their level and held item, that"
    "Pokémon Ruby, Sapphire, Emerald, FireRed and LeafGreen (Game Boy Advance,"
    "every language) offer at the start of the game, the first battle's wild"
    "Pokémon (in Ruby, Sapphire and Emerald), and the rival's starters that follow"
    "from them. Open a ROM image, pick three species, a level and an item, save:"
    "it rewrites those bytes in the ROM file itself and changes nothing else in"
    "it. Its window is German; kestrivo-cli does the same from the command line,"
    "also as IPS or BPS patch."
    ""
    "Kestrivo ändert die drei Starter-Pokémon, ihr Level und ihr Item, die"
    "Pokémon Rubin, Saphir, Smaragd, Feuerrot und Blattgrün (Game Boy Advance,"
    "alle Sprachen) zu Beginn des Spiels anbieten, das wilde Pokémon des ersten"
    "Kampfes (in Rubin, Saphir und Smaragd) und die Starter des Rivalen, die aus"
    "ihnen folgen. ROM öffnen, drei Pokémon, ein Level und ein Item wählen,"
    "speichern: Kestrivo schreibt diese Bytes in die ROM-Datei selbst und ändert"
    "sonst nichts an ihr. kestrivo-cli tut dasselbe auf der Kommandozeile, auch"
    "als IPS- oder BPS-Patch.")

include(CPack)
