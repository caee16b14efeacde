# Installs the build into PREFIX and checks that everything the desktop and
# man look for is where they look, under the one application id.
# Usage: cmake -DBUILD_DIR=... -DPREFIX=... [-DWITH_WINDOW=ON] -P install_layout.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
    RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

set(id io.github.serie.Serie)
set(expected
    bin/serie-eval
    share/man/man1/serie-eval.1
    share/applications/${id}.desktop
    share/metainfo/${id}.metainfo.xml
    share/icons/hicolor/32x32/apps/${id}.png
    share/icons/hicolor/scalable/apps/${id}.svg
)
if(WITH_WINDOW)
  list(APPEND expected bin/serie share/man/man1/serie.1)
endif()
foreach(path IN LISTS expected)
  if(NOT EXISTS ${PREFIX}/${path})
    message(FATAL_ERROR "not installed: ${path}")
  endif()
endforeach()

file(STRINGS ${PREFIX}/share/applications/${id}.desktop icon REGEX "^Icon=")
file(STRINGS ${PREFIX}/share/applications/${id}.desktop exec REGEX "^Exec=")
if(NOT icon STREQUAL "Icon=${id}" OR NOT exec STREQUAL "Exec=serie")
  message(FATAL_ERROR "the desktop entry names ${icon} and ${exec}")
endif()
file(READ ${PREFIX}/share/metainfo/${id}.metainfo.xml metainfo)
if(NOT metainfo MATCHES "<id>${id}</id>" OR NOT metainfo MATCHES "desktop-id\">${id}.desktop<")
  message(FATAL_ERROR "the metainfo does not name ${id}")
endif()
