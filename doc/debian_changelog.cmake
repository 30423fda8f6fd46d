# cmake -DCHANGELOG=<CHANGELOG.md> -DVERSION=<version built> -DMAINTAINER=<"Name <mail>">
#       -DOUTPUT=<file> -P debian_changelog.cmake
#
# Writes the changelog in the form that Debian's tools read from a package: an entry for each
# dated version ("## [1.2.0] - 2027-03-01"), newest first as the changelog has them, and one for
# the "[Unreleased]" part as the VERSION being built, dated now (or SOURCE_DATE_EPOCH). Each
# "### Added", "### Fixed", ... heading stays a line of its own above its entries, and the entries
# are wrapped to fit Debian's 80 columns.

cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../cmake/TextLines.cmake)

file(READ "${CHANGELOG}" text)

set(entries "")     # the finished entries
set(changes "")     # the change lines of the entry being read
set(heading "")     # its "## [...]" line, read as version and date
set(item "")        # the list item being read, whose lines are joined

# Wraps one list item: "  * " in front of its first line, four blanks in front of the others.
function(wrap_item markdown out)
    plain_text("${markdown}" rest)
    set(width 74)
    set(prefix "  * ")
    set(lines "")
    while(TRUE)
        string(LENGTH "${rest}" length)
        if(length LESS_EQUAL width)
            string(APPEND lines "${prefix}${rest}\n")
            break()
        endif()
        string(SUBSTRING "${rest}" 0 ${width} head)
        string(FIND "${head}" " " at REVERSE)
        if(at LESS_EQUAL 0)  # a word longer than a line stays whole
            string(FIND "${rest}" " " at)
            if(at EQUAL -1)
                string(APPEND lines "${prefix}${rest}\n")
                break()
            endif()
        endif()
        string(SUBSTRING "${rest}" 0 ${at} line)
        math(EXPR after "${at} + 1")
        string(SUBSTRING "${rest}" ${after} -1 rest)
        string(APPEND lines "${prefix}${line}\n")
        set(prefix "    ")
    endwhile()
    set(${out} "${lines}" PARENT_SCOPE)
endfunction()

# "Mon, 01 Mar 2027 00:00:00 +0000" for "2027-03-01".
function(changelog_date iso out)
    string(REGEX MATCH "^([0-9]+)-([0-9]+)-([0-9]+)$" ignored "${iso}")
    math(EXPR year "${CMAKE_MATCH_1}")
    math(EXPR month "${CMAKE_MATCH_2}")
    math(EXPR day "${CMAKE_MATCH_3}")
    # Sakamoto's rule for the day of the week, 0 for Sunday.
    set(offsets 0 3 2 5 0 3 5 1 4 6 2 4)
    math(EXPR index "${month} - 1")
    list(GET offsets ${index} offset)
    set(y ${year})
    if(month LESS 3)
        math(EXPR y "${y} - 1")
    endif()
    math(EXPR weekday "(${y} + ${y} / 4 - ${y} / 100 + ${y} / 400 + ${offset} + ${day}) % 7")
    set(weekdays Sun Mon Tue Wed Thu Fri Sat)
    set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
    list(GET weekdays ${weekday} weekday_name)
    list(GET months ${index} month_name)
    set(${out} "${weekday_name}, ${CMAKE_MATCH_3} ${month_name} ${year} 00:00:00 +0000"
        PARENT_SCOPE)
endfunction()

macro(end_item)
    if(NOT item STREQUAL "")
        wrap_item("${item}" wrapped)
        string(APPEND changes "${wrapped}")
        set(item "")
    endif()
endmacro()

macro(end_entry)
    end_item()
    if(heading MATCHES "^## \\[([0-9][^]]*)\\] - ([0-9-]+)")
        set(version "${CMAKE_MATCH_1}")
        changelog_date("${CMAKE_MATCH_2}" date)
        set(distribution unstable)
    elseif(heading MATCHES "^## \\[Unreleased\\]")
        set(version "${VERSION}")
        string(TIMESTAMP date "%a, %d %b %Y %H:%M:%S +0000" UTC)
        set(distribution UNRELEASED)
    else()
        set(version "")
    endif()
    # An empty "[Unreleased]" part makes no entry.
    if(NOT version STREQUAL "" AND NOT changes STREQUAL "")
        string(APPEND entries "kestrivo (${version}) ${distribution}; urgency=medium\n\n"
               "${changes}\n -- ${MAINTAINER}  ${date}\n\n")
    endif()
    set(changes "")
endmacro()

while(NOT text STREQUAL "")
    take_line(text line)
    if(line MATCHES "^## ")
        end_entry()
        set(heading "${line}")
    elseif(line MATCHES "^### +(.*)$")
        end_item()
        if(NOT changes STREQUAL "")
            string(APPEND changes "\n")
        endif()
        string(APPEND changes "  ${CMAKE_MATCH_1}:\n")
    elseif(line MATCHES "^[-*] +(.*)$")
        end_item()
        set(item "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^ +(.*)$" AND NOT item STREQUAL "")
        string(APPEND item " ${CMAKE_MATCH_1}")
    else()
        end_item()
    endif()
endwhile()
end_entry()

string(REGEX REPLACE "\n$" "" entries "${entries}")
file(WRITE "${OUTPUT}" "${entries}")
