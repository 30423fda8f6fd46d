# cmake -DCHANGELOG=<CHANGELOG.md> -DTEMPLATE=<kestrivo.metainfo.xml.in> -DOUTPUT=<file>
#       -DKESTRIVO_APP_ID=<id> -P metainfo.cmake
#
# Writes the AppStream metadata with one release for each dated version of the changelog
# ("## [1.2.0] - 2027-03-01"), newest first as the changelog has them. Each release's description
# holds its "### Added", "### Fixed", ... headings as paragraphs and their entries as lists.
# The "[Unreleased]" part is no release yet.

cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../cmake/TextLines.cmake)

file(READ "${CHANGELOG}" text)

set(releases "")
set(in_release FALSE)
set(in_list FALSE)
set(entry "")

# The entries are Markdown; the metadata takes plain text with XML escapes.
function(plain markdown out)
    plain_text("${markdown}" text)
    string(REPLACE "&" "&amp;" text "${text}")
    string(REPLACE "<" "&lt;" text "${text}")
    string(REPLACE ">" "&gt;" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

macro(end_entry)
    if(NOT entry STREQUAL "")
        plain("${entry}" item)
        string(APPEND releases "          <li>${item}</li>\n")
        set(entry "")
    endif()
endmacro()

macro(end_list)
    end_entry()
    if(in_list)
        string(APPEND releases "        </ul>\n")
        set(in_list FALSE)
    endif()
endmacro()

macro(end_release)
    end_list()
    if(in_release)
        string(APPEND releases "      </description>\n    </release>\n")
        set(in_release FALSE)
    endif()
endmacro()

while(NOT text STREQUAL "")
    take_line(text line)
    if(line MATCHES "^## \\[([0-9][^]]*)\\] - ([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])")
        end_release()
        string(APPEND releases
               "    <release version=\"${CMAKE_MATCH_1}\" date=\"${CMAKE_MATCH_2}\">\n"
               "      <description>\n")
        set(in_release TRUE)
    elseif(line MATCHES "^## ")
        end_release()
    elseif(NOT in_release)
    elseif(line MATCHES "^### +(.*)$")
        end_list()
        plain("${CMAKE_MATCH_1}" heading)
        string(APPEND releases "        <p>${heading}:</p>\n")
    elseif(line MATCHES "^[-*] +(.*)$")
        end_entry()
        if(NOT in_list)
            string(APPEND releases "        <ul>\n")
            set(in_list TRUE)
        endif()
        set(entry "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^ +(.*)$" AND NOT entry STREQUAL "")
        string(APPEND entry " ${CMAKE_MATCH_1}")
    else()
        end_entry()
    endif()
endwhile()
end_release()

set(KESTRIVO_RELEASES "${releases}")
configure_file("${TEMPLATE}" "${OUTPUT}" @ONLY)
