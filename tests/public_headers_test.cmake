# Lays out the public headers as they are installed, alone, and compiles a
# program that includes only <kozsys2.h> (and one with the test driver)
# against them: a public header that needs an internal one fails here.
#   cmake -DSOURCE=root -DLIST=public_headers.txt -DWORK=dir -DCXX=compiler -P public_headers_test.cmake
file(REMOVE_RECURSE ${WORK})
file(STRINGS ${LIST} headers)
foreach(header IN LISTS headers)
  string(REGEX REPLACE "^include/" "" relative "${header}")
  configure_file(${SOURCE}/${header} ${WORK}/kozsys/${relative} COPYONLY)
endforeach()
file(WRITE ${WORK}/program.cpp "#include <kozsys2.h>\nint main() { TMEMBLOCK block; return static_cast<int>(block.GETMEMLENGTH()); }\n")
file(WRITE ${WORK}/testing.cpp "#include <kozsys2.h>\n#include <kozsys1/window/test_driver.h>\nint main() { return 0; }\n")
foreach(program program.cpp testing.cpp)
  execute_process(COMMAND ${CXX} -std=c++20 -fsyntax-only -Wall -Wextra -I ${WORK}/kozsys ${WORK}/${program}
    RESULT_VARIABLE result ERROR_VARIABLE errors)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "the installed headers alone do not compile ${program}:\n${errors}")
  endif()
endforeach()
