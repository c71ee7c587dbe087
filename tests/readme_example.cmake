# Checks that the README's example is examples/hello verbatim: its program
# and its CMakeLists.txt.
file(READ ${README} readme)
foreach(example ${EXAMPLES})
  file(READ ${example} text)
  string(FIND "${readme}" "${text}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "README.md does not contain ${example} verbatim")
  endif()
endforeach()
