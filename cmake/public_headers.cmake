# Which headers are public: the umbrella headers include/kozsys1.h and
# include/kozsys2.h, every header of the tree that they include, directly or
# through other headers, and the headers of the test-support library listed
# below. Only these are installed; everything else is internal to the tree.
# A new public class becomes public by being included from its umbrella
# header; nothing else needs to change here.
set(KOZ_TESTING_HEADERS kozsys1/window/test_driver.h)

# koz_header_closure(OUT header...): the headers (paths from the project
# root) that the given headers include, themselves included.
function(koz_header_closure out)
  set(todo ${ARGN})
  set(seen)
  while(todo)
    list(POP_FRONT todo header)
    if(header IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${header})
    file(STRINGS ${PROJECT_SOURCE_DIR}/${header} lines REGEX "^#include [\"<][^\">]+[\">]")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^#include [\"<]([^\">]+)[\">].*" "\\1" included "${line}")
      if(EXISTS ${PROJECT_SOURCE_DIR}/${included} AND NOT IS_DIRECTORY ${PROJECT_SOURCE_DIR}/${included})
        list(APPEND todo ${included})
      elseif(EXISTS ${PROJECT_SOURCE_DIR}/include/${included})
        list(APPEND todo include/${included})
      endif()
    endforeach()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

koz_header_closure(KOZ_PUBLIC_HEADERS include/kozsys1.h include/kozsys2.h ${KOZ_TESTING_HEADERS})
list(SORT KOZ_PUBLIC_HEADERS)
# A changed include in any of them decides anew what is public.
foreach(header IN LISTS KOZ_PUBLIC_HEADERS)
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${header})
endforeach()
string(REPLACE ";" "\n" koz_public_list "${KOZ_PUBLIC_HEADERS}")
file(WRITE ${PROJECT_BINARY_DIR}/public_headers.txt "${koz_public_list}\n")
