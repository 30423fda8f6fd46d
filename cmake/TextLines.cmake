# How the generators read their sources (CHANGELOG.md, a --help): line by line, and Markdown as
# plain text.

# Takes the first line off the text in the variable named text_var, into the variable named
# line_var. Without CMake lists: a line may hold a ';' or an unmatched '['.
macro(take_line text_var line_var)
    string(FIND "${${text_var}}" "\n" take_line_end)
    if(take_line_end EQUAL -1)
        set(${line_var} "${${text_var}}")
        set(${text_var} "")
    else()
        string(SUBSTRING "${${text_var}}" 0 ${take_line_end} ${line_var})
        math(EXPR take_line_end "${take_line_end} + 1")
        string(SUBSTRING "${${text_var}}" ${take_line_end} -1 ${text_var})
    endif()
endmacro()

# An entry as plain text: a link as its text, code without its backticks.
function(plain_text markdown out)
    string(REGEX REPLACE "\\[([^]]*)\\]\\([^)]*\\)" "\\1" text "${markdown}")
    string(REPLACE "`" "" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()
