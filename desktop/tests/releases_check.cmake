# cmake -DGENERATOR=<metainfo.cmake> -DFIXTURE_DIR=<desktop/tests> -DOUTPUT=<file>
#       -P releases_check.cmake
#
# Runs the release generator on the made-up changelog of this folder and compares its releases
# with the ones written out by hand beside it. OUTPUT is the whole metadata, for appstreamcli.

cmake_minimum_required(VERSION 3.25)

set(CHANGELOG "${FIXTURE_DIR}/CHANGELOG.md")
set(TEMPLATE "${FIXTURE_DIR}/../kestrivo.metainfo.xml.in")
set(KESTRIVO_APP_ID org.kestrivo.Kestrivo)
include("${GENERATOR}")

file(READ "${FIXTURE_DIR}/releases.xml" expected)
if(NOT KESTRIVO_RELEASES STREQUAL expected)
    message(FATAL_ERROR "The releases differ.\nExpected:\n${expected}\nMade:\n${KESTRIVO_RELEASES}")
endif()
