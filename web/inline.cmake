# Puts the module (its WebAssembly inside) and the page's script into the page: one file, which
# asks no server for anything.
file(READ ${TEMPLATE} page)
file(READ ${MODULE} module)
file(READ ${SCRIPT} script)
# Inside a script element, only "</script" would end it early.
string(REPLACE "</script" "<\\/script" module "${module}")
string(REPLACE "</script" "<\\/script" script "${script}")
string(REPLACE "<!-- module -->" "<script>\n${module}\n</script>" page "${page}")
string(REPLACE "<!-- script -->" "<script>\n${script}\n</script>" page "${page}")
file(WRITE ${OUTPUT} "${page}")
