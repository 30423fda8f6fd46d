# ZLIB::ZLIB for the browser build: zlib compiled from Debian's source package, which
# tools/zlib-source.sh fetches once (Debian ships zlib only built for this machine, and
# emscripten's own zlib port would be downloaded from elsewhere).
set(KESTRIVO_ZLIB_SOURCES "" CACHE PATH "zlib's source folder for the browser build; empty: tools/zlib-source.sh fetches it")
if(NOT KESTRIVO_ZLIB_SOURCES)
    execute_process(COMMAND bash ${PROJECT_SOURCE_DIR}/tools/zlib-source.sh
                    OUTPUT_VARIABLE zlib_sources OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE zlib_fetched)
    if(NOT zlib_fetched EQUAL 0)
        message(FATAL_ERROR "tools/zlib-source.sh could not fetch zlib's source.")
    endif()
    set(KESTRIVO_ZLIB_SOURCES ${zlib_sources} CACHE PATH "" FORCE)
endif()
enable_language(C)
set(zlib_files adler32 compress crc32 deflate infback inffast inflate inftrees trees uncompr zutil)
list(TRANSFORM zlib_files PREPEND ${KESTRIVO_ZLIB_SOURCES}/)
list(TRANSFORM zlib_files APPEND .c)
add_library(kestrivo_zlib STATIC ${zlib_files})
target_include_directories(kestrivo_zlib SYSTEM PUBLIC ${KESTRIVO_ZLIB_SOURCES})
add_library(ZLIB::ZLIB ALIAS kestrivo_zlib)
