# The Debian changelog's newest entry and the AppStream metainfo's newest
# release carry the project's version, so a new version cannot ship half
# renamed.
# Usage: cmake -DVERSION=... -DSOURCE_DIR=... -P one_version.cmake
cmake_minimum_required(VERSION 3.25)
file(STRINGS ${SOURCE_DIR}/debian/changelog top LIMIT_COUNT 1)
if(NOT top MATCHES "^serie \\(${VERSION}\\) ")
  message(FATAL_ERROR "debian/changelog begins with \"${top}\", not version ${VERSION}")
endif()
file(STRINGS ${SOURCE_DIR}/src/frame/desktop/io.github.serie.Serie.metainfo.xml releases
    REGEX "<release ")
list(GET releases 0 newest)
if(NOT newest MATCHES "version=\"${VERSION}\"")
  message(FATAL_ERROR "the metainfo's newest release is ${newest}, not version ${VERSION}")
endif()
