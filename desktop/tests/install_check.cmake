# cmake -DBUILD_DIR=<build> -DSOURCE_DIR=<sources> -DPREFIX=<empty folder> -DKESTRIVO_APP_ID=<id>
#       -P install_check.cmake
#
# Installs the build into a fresh prefix and compares the files there with the layout that the
# program, the desktop and the package expect.

cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${PREFIX}"
                OUTPUT_QUIET RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "cmake --install failed")
endif()

set(expected
    bin/kestrivo
    bin/kestrivo-cli
    share/applications/${KESTRIVO_APP_ID}.desktop
    share/bash-completion/completions/kestrivo-cli
    share/doc/kestrivo/changelog.gz
    share/doc/kestrivo/copyright
    share/icons/hicolor/128x128/apps/${KESTRIVO_APP_ID}.png
    share/icons/hicolor/16x16/apps/${KESTRIVO_APP_ID}.png
    share/icons/hicolor/256x256/apps/${KESTRIVO_APP_ID}.png
    share/icons/hicolor/32x32/apps/${KESTRIVO_APP_ID}.png
    share/icons/hicolor/48x48/apps/${KESTRIVO_APP_ID}.png
    share/icons/hicolor/64x64/apps/${KESTRIVO_APP_ID}.png
    share/kestrivo/pokemon.ini
    share/man/man1/kestrivo-cli.1.gz
    share/man/man1/kestrivo.1.gz
    share/metainfo/${KESTRIVO_APP_ID}.metainfo.xml
)
file(GLOB_RECURSE installed RELATIVE "${PREFIX}" "${PREFIX}/*")
list(SORT installed)
if(NOT installed STREQUAL expected)
    string(REPLACE ";" "\n  " shown "${installed}")
    message(FATAL_ERROR "The installed tree holds:\n  ${shown}")
endif()

# Each icon has the size its folder names.
foreach(size 16 32 48 64 128 256)
    file(READ "${PREFIX}/share/icons/hicolor/${size}x${size}/apps/${KESTRIVO_APP_ID}.png" header
         LIMIT 24 HEX)
    # The PNG signature, then the IHDR chunk: its width and height as 32-bit big-endian numbers.
    string(SUBSTRING "${header}" 32 8 width)
    string(SUBSTRING "${header}" 40 8 height)
    math(EXPR width "0x${width}")
    math(EXPR height "0x${height}")
    if(NOT width EQUAL size OR NOT height EQUAL size)
        message(FATAL_ERROR "The ${size}x${size} icon is ${width}x${height}.")
    endif()
endforeach()

# The licence: in the copyright file in Debian's form, with the copyright line and text of LICENSE,
# and named in the metadata.
file(READ "${PREFIX}/share/doc/kestrivo/copyright" copyright)
file(STRINGS "${SOURCE_DIR}/LICENSE" holder REGEX "^Copyright \\(c\\) ")
string(REPLACE "Copyright (c) " "Copyright: " holder "${holder}")
foreach(part
        "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
        "\nFiles: *\n${holder}\nLicense: Expat\n Permission is hereby granted"
        "\n .\n THE SOFTWARE IS PROVIDED \"AS IS\"")
    string(FIND "${copyright}" "${part}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "The copyright file lacks \"${part}\":\n${copyright}")
    endif()
endforeach()
file(READ "${PREFIX}/share/metainfo/${KESTRIVO_APP_ID}.metainfo.xml" metainfo)
string(FIND "${metainfo}" "<project_license>MIT</project_license>" at)
if(at EQUAL -1)
    message(FATAL_ERROR "The metadata names no MIT licence.")
endif()
