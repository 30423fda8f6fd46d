# `cpack` in the browser build folder: kestrivo-VERSION-web.zip, a folder with kestrivo.html and
# the licence; the page opens from there, or from any web server it is copied to.
# Included by Package.cmake, after the settings that all packages share; it ends with CPack.
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_FILE_NAME kestrivo-${PROJECT_VERSION}-web)
include(CPack)
