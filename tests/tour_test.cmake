# Runs the tour the way scripts/tour does, with an output folder named
# relative to the working directory, and checks that the screens and the
# dictionary landed in that folder and not wherever the tour moved to.
#   cmake -DTOUR=path/to/tour -DWORK=scratch-folder -P tour_test.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${TOUR} --out tour-output WORKING_DIRECTORY ${WORK}
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the tour failed (${result}):\n${output}")
endif()
foreach(expected windows.png custom_windows.png dictionary/dict.D dictionary/dict.I dictionary/dict.u)
  if(NOT EXISTS ${WORK}/tour-output/${expected})
    message(FATAL_ERROR "the tour said it wrote tour-output/${expected}, but it is not there:\n${output}")
  endif()
endforeach()
string(REGEX MATCHALL "Wrote the screen to [^\n]*" wrote "${output}")
if(NOT wrote)
  message(FATAL_ERROR "the tour wrote no screen:\n${output}")
endif()
foreach(line IN LISTS wrote)
  string(REPLACE "Wrote the screen to " "" file "${line}")
  cmake_path(GET file PARENT_PATH folder)
  if(NOT folder STREQUAL "${WORK}/tour-output" OR NOT EXISTS "${file}")
    message(FATAL_ERROR "the tour named the wrong place for a screen, or wrote none there: '${line}'")
  endif()
endforeach()
