# Checks that the libraries export no variables. They are linked with
# -Bsymbolic, so their own references to what they define are bound inside
# them: an exported variable that a program copied into itself (as programs
# do with the variables they use) would then exist twice, and the library
# would not see the program's changes. Virtual tables, type descriptions and
# their names (_ZTV, _ZTT, _ZTI, _ZTS), constants, the C++ library's unique
# objects (which the linker never binds inside) and AddressSanitizer's
# markers of the constants are allowed.
#   cmake -DFILES="a;b" -P exported_data.cmake
find_program(NM nm REQUIRED)
foreach(file ${FILES})
  execute_process(COMMAND ${NM} -D --defined-only ${file} OUTPUT_VARIABLE symbols RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "nm cannot read ${file}")
  endif()
  string(REPLACE "\n" ";" lines "${symbols}")
  set(variables "")
  foreach(line ${lines})
    if(line MATCHES "^[0-9a-f]* ([BbDdGgSsVv]) ([^ ]+)$")
      set(name "${CMAKE_MATCH_2}")
      if(NOT name MATCHES "^(_ZT[VTIS]|__odr_asan[.])")
        list(APPEND variables "${name}")
      endif()
    endif()
  endforeach()
  if(variables)
    message(FATAL_ERROR "${file} exports variables: ${variables}")
  endif()
  message(STATUS "${file}: no exported variables")
endforeach()
