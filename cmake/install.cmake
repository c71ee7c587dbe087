# Installation: the libraries, their headers, a CMake package and
# pkg-config files.
include(CMakePackageConfigHelpers)

install(TARGETS kozsys1 kozsys2 EXPORT kozsys2Targets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY kozsys1 frame system resource text spell dialogs windows
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/kozsys
  FILES_MATCHING PATTERN "*.h")
install(FILES include/kozsys1.h include/kozsys2.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/kozsys)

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
