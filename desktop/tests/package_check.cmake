# cmake -DCPACK=<cpack> -DBUILD_DIR=<build> -DOUTPUT_DIR=<folder> -DKESTRIVO_APP_ID=<id>
#       -P package_check.cmake
#
# Makes the Debian package as `cpack -G DEB` does, and checks that it holds the installed tree under
# /usr, depends on what the program needs at run time, and passes lintian without an error or a
# warning.

cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${OUTPUT_DIR}")
execute_process(COMMAND "${CPACK}" -G DEB -B "${OUTPUT_DIR}"
                        --config "${BUILD_DIR}/CPackConfig.cmake"
                OUTPUT_VARIABLE log ERROR_VARIABLE log RESULT_VARIABLE failed)
file(GLOB package "${OUTPUT_DIR}/kestrivo_*.deb")
if(failed OR NOT package)
    message(FATAL_ERROR "cpack made no package:\n${log}")
endif()

execute_process(COMMAND dpkg-deb --contents "${package}" OUTPUT_VARIABLE contents)
foreach(file
        ./usr/bin/kestrivo
        ./usr/bin/kestrivo-cli
        ./usr/share/kestrivo/pokemon.ini
        ./usr/share/man/man1/kestrivo-cli.1.gz
        ./usr/share/man/man1/kestrivo.1.gz
        ./usr/share/applications/${KESTRIVO_APP_ID}.desktop
        ./usr/share/bash-completion/completions/kestrivo-cli
        ./usr/share/doc/kestrivo/changelog.gz
        ./usr/share/doc/kestrivo/copyright
        ./usr/share/metainfo/${KESTRIVO_APP_ID}.metainfo.xml
        ./usr/share/icons/hicolor/16x16/apps/${KESTRIVO_APP_ID}.png
        ./usr/share/icons/hicolor/256x256/apps/${KESTRIVO_APP_ID}.png)
    string(FIND "${contents}" " ${file}\n" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "The package lacks ${file}:\n${contents}")
    endif()
endforeach()

# The Qt libraries come from the program's links; the German texts and the faces from no link.
execute_process(COMMAND dpkg-deb --field "${package}" Depends OUTPUT_VARIABLE depends)
foreach(needed libqt6widgets6 libqt6gui6 libqt6core6 qt6-translations-l10n fonts-liberation2)
    if(NOT depends MATCHES "(^|, )${needed}( |,|\n|$)")
        message(FATAL_ERROR "The package does not depend on ${needed}: ${depends}")
    endif()
endforeach()

# A face for a Japanese ROM's names, which a system without one draws as boxes.
execute_process(COMMAND dpkg-deb --field "${package}" Recommends OUTPUT_VARIABLE recommends)
if(NOT recommends MATCHES "(^|, )fonts-noto-cjk( |,|\n|$)")
    message(FATAL_ERROR "The package does not recommend a Japanese face: ${recommends}")
endif()

# Debian's own checks, as a distribution would run them; lintian's exit status counts warnings too.
find_program(LINTIAN lintian)
if(NOT LINTIAN)
    message(FATAL_ERROR "lintian is missing: tools/deps.sh installs it.")
endif()
execute_process(COMMAND "${LINTIAN}" --fail-on error,warning "${package}"
                OUTPUT_VARIABLE findings ERROR_VARIABLE findings RESULT_VARIABLE failed)
if(failed OR findings MATCHES "(^|\n)[EW]: ")
    message(FATAL_ERROR "lintian finds:\n${findings}")
endif()
