# Puts the module, its WebAssembly and the page's script into the page: one file, which asks no
# server for anything.
file(READ ${TEMPLATE} page)
file(READ ${MODULE} module)
file(READ ${SCRIPT} script)
# The WebAssembly moves out of the module's script into an element of its own that no browser
# runs as script: a string that long inside a script costs the browser about 90 ms to take in
# before the page can start. The page hands those bytes to the module itself.
set(data_uri "wasmBinaryFile=\"data:application/octet-stream;base64,")
string(FIND "${module}" "${data_uri}" start)
if(start EQUAL -1)
    message(FATAL_ERROR "inline.cmake: ${MODULE} holds no WebAssembly")
endif()
string(LENGTH "${data_uri}" skip)
math(EXPR start "${start} + ${skip}")
string(SUBSTRING "${module}" ${start} -1 rest)
string(FIND "${rest}" "\"" length)
string(SUBSTRING "${rest}" 0 ${length} wasm)
string(REPLACE "${data_uri}${wasm}" "${data_uri}" module "${module}")
string(REPLACE "<!-- wasm -->"
       "<script id=\"wasm\" type=\"application/octet-stream\">${wasm}</script>" page "${page}")
# Inside a script element, only "</script" would end it early.
string(REPLACE "</script" "<\\/script" module "${module}")
string(REPLACE "</script" "<\\/script" script "${script}")
string(REPLACE "<!-- module -->" "<script>\n${module}\n</script>" page "${page}")
string(REPLACE "<!-- script -->" "<script>\n${script}\n</script>" page "${page}")
file(WRITE ${OUTPUT} "${page}")
