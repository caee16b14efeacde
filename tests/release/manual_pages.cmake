# Formats each page with every groff warning on; any warning fails.
# Usage: cmake -DGROFF=... -DPAGES=page1;page2 -P manual_pages.cmake
cmake_minimum_required(VERSION 3.25)
foreach(page IN LISTS PAGES)
  execute_process(COMMAND ${GROFF} -man -Tutf8 -ww -z ${page}
      RESULT_VARIABLE result ERROR_VARIABLE warnings)
  if(NOT result EQUAL 0 OR NOT warnings STREQUAL "")
    message(FATAL_ERROR "${page}: groff exit ${result}\n${warnings}")
  endif()
  file(STRINGS ${page} sections REGEX "^\\.SH ")
  foreach(section NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" ENVIRONMENT FILES EXAMPLES)
    if(NOT ".SH ${section}" IN_LIST sections)
      message(FATAL_ERROR "${page}: no section ${section}")
    endif()
  endforeach()
endforeach()
