# `cmake --install` puts libMervane.so (with its version links), the public
# headers, a CMake package (find_package(Mervane), target Mervane::Mervane)
# and mervane.pc under the prefix. Nothing installed names the source or
# build tree.
include(CMakePackageConfigHelpers)

set(MERVANE_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Mervane)

install(TARGETS Mervane EXPORT MervaneTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/mervane
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
  FILES_MATCHING PATTERN "*.h")
install(EXPORT MervaneTargets
  NAMESPACE Mervane::
  DESTINATION ${MERVANE_CMAKE_DIR})

configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/MervaneConfig.cmake.in
  ${PROJECT_BINARY_DIR}/MervaneConfig.cmake
  INSTALL_DESTINATION ${MERVANE_CMAKE_DIR})
# The soname carries only the major version, so any release with the same
# major version serves a host built against this one.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/MervaneConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/MervaneConfig.cmake ${PROJECT_BINARY_DIR}/MervaneConfigVersion.cmake
  DESTINATION ${MERVANE_CMAKE_DIR})

# mervane.pc finds the prefix from its own place (${pcfiledir}), so it stays
# right when `cmake --install --prefix` installs somewhere else than
# CMAKE_INSTALL_PREFIX. An absolute libdir or includedir is written as is.
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}")
  set(MERVANE_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
  set(MERVANE_PC_LIBDIR "${CMAKE_INSTALL_LIBDIR}")
else()
  file(RELATIVE_PATH up /root/${CMAKE_INSTALL_LIBDIR}/pkgconfig /root)
  string(REGEX REPLACE "/$" "" up "${up}")
  set(MERVANE_PC_PREFIX "\${pcfiledir}/${up}")
  set(MERVANE_PC_LIBDIR "\${prefix}/${CMAKE_INSTALL_LIBDIR}")
endif()
if(IS_ABSOLUTE "${CMAKE_INSTALL_INCLUDEDIR}")
  set(MERVANE_PC_INCLUDEDIR "${CMAKE_INSTALL_INCLUDEDIR}")
else()
  set(MERVANE_PC_INCLUDEDIR "\${prefix}/${CMAKE_INSTALL_INCLUDEDIR}")
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/mervane.pc.in ${PROJECT_BINARY_DIR}/mervane.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/mervane.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
