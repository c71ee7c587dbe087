# Checks that the tools and the libraries do not link the display stack,
# fonts or PNG: those live in modules that are opened when first needed, so
# that a tool starts without loading them.
#   cmake -DFILES="a;b;..." -P linked_libraries.cmake
find_program(READELF readelf REQUIRED)
foreach(file ${FILES})
  execute_process(COMMAND ${READELF} -d ${file} OUTPUT_VARIABLE dynamic RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "readelf cannot read ${file}")
  endif()
  string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*\\[([^]]+)\\]" needed "${dynamic}")
  foreach(entry ${needed})
    if(entry MATCHES "SDL|libX|xcb|wayland|asound|pulse|fontconfig|freetype|png")
      message(FATAL_ERROR "${file} links ${entry}")
    endif()
  endforeach()
endforeach()
