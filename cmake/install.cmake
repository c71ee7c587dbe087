# Installation: the libraries, their headers, a CMake package and
# pkg-config files.
include(CMakePackageConfigHelpers)

install(TARGETS kozsys1 kozsys2 kozsys1_testing EXPORT kozsys2Targets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Only the public headers (cmake/public_headers.cmake), in the tree's layout.
include(cmake/public_headers.cmake)
foreach(header IN LISTS KOZ_PUBLIC_HEADERS)
  if(header MATCHES "^include/(.*)$")
    set(relative ${CMAKE_MATCH_1})
  else()
    set(relative ${header})
  endif()
  get_filename_component(folder ${relative} DIRECTORY)
  install(FILES ${header} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/kozsys/${folder})
endforeach()

set(koz_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/kozsys2)
install(EXPORT kozsys2Targets NAMESPACE kozsys2:: DESTINATION ${koz_cmake_dir})
configure_package_config_file(cmake/kozsys2Config.cmake.in ${PROJECT_BINARY_DIR}/kozsys2Config.cmake
  INSTALL_DESTINATION ${koz_cmake_dir})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/kozsys2ConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/kozsys2Config.cmake ${PROJECT_BINARY_DIR}/kozsys2ConfigVersion.cmake
  DESTINATION ${koz_cmake_dir})

# The .pc files find the prefix from their own place, so that a package
# installed with --prefix or moved elsewhere still describes itself.
file(RELATIVE_PATH koz_pc_up "/p/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/p")
foreach(pc kozsys1 kozsys2)
  configure_file(cmake/${pc}.pc.in ${PROJECT_BINARY_DIR}/${pc}.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/${pc}.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endforeach()

# The licence, the changes and the on-disk formats, for readers of the bytes.
install(FILES LICENSE CHANGELOG.md README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY docs/formats DESTINATION ${CMAKE_INSTALL_DOCDIR})
