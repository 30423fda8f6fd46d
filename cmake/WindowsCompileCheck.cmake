# kestrivo_windows_compile_check(<test-name> <sources...>)
#
# Adds a CTest test that compiles each source for Windows with Debian's mingw-w64 compiler, so the
# Windows-only platform files keep compiling although nothing on this machine builds them.
# The same file is the script that the test runs (cmake -P).

if(CMAKE_SCRIPT_MODE_FILE)
    if(NOT COMPILER)
        message(FATAL_ERROR "x86_64-w64-mingw32-g++ is missing: tools/deps.sh installs it.")
    endif()
    file(MAKE_DIRECTORY ${OUTPUT_DIR})
    foreach(source IN LISTS SOURCES)
        get_filename_component(object ${source} NAME_WE)
        execute_process(
            COMMAND ${COMPILER} -std=c++20 ${FLAGS} -I${INCLUDE_DIR} -c ${source}
                    -o ${OUTPUT_DIR}/${object}.obj
            RESULT_VARIABLE failed)
        if(failed)
            message(FATAL_ERROR "${source} does not compile for Windows.")
        endif()
        message(STATUS "compiles for Windows: ${source}")
    endforeach()
    return()
endif()

set(KESTRIVO_WINDOWS_COMPILE_SCRIPT ${CMAKE_CURRENT_LIST_FILE})
get_filename_component(KESTRIVO_WINDOWS_COMPILE_ROOT ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
find_program(KESTRIVO_MINGW_CXX x86_64-w64-mingw32-g++)

function(kestrivo_windows_compile_check name)
    if(NOT KESTRIVO_CHECK_TREE)
        return()
    endif()
    set(sources)
    foreach(source IN LISTS ARGN)
        get_filename_component(source ${source} ABSOLUTE)
        list(APPEND sources ${source})
    endforeach()
    # Without the compiler the test fails with a hint instead of passing unseen.
    set(compiler ${KESTRIVO_MINGW_CXX})
    if(NOT compiler)
        set(compiler "")
    endif()
    # Our own warnings, as errors where the native build has them so.
    add_test(NAME ${name}
             COMMAND ${CMAKE_COMMAND} "-DCOMPILER=${compiler}" "-DSOURCES=${sources}"
                     "-DFLAGS=$<TARGET_PROPERTY:kestrivo_warnings,INTERFACE_COMPILE_OPTIONS>"
                     -DINCLUDE_DIR=${KESTRIVO_WINDOWS_COMPILE_ROOT}
                     -DOUTPUT_DIR=${CMAKE_CURRENT_BINARY_DIR}/${name}
                     -P ${KESTRIVO_WINDOWS_COMPILE_SCRIPT})
endfunction()
