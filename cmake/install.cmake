# `cmake --install build --prefix P` installs the library with its public
# headers, a CMake package (find_package(ferrokin CONFIG), target
# ferrokin::ferrokin), a pkg-config file, and the programs.
include(CMakePackageConfigHelpers)

set(FERROKIN_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/ferrokin)

install(TARGETS ferrokin_library ferrokin_headers EXPORT ferrokinTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY include/ferrokin DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES ${PROJECT_BINARY_DIR}/include/ferrokin/version.hpp
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/ferrokin)
install(EXPORT ferrokinTargets NAMESPACE ferrokin:: DESTINATION ${FERROKIN_CMAKE_DIR})

configure_package_config_file(cmake/ferrokinConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/ferrokinConfig.cmake
                              INSTALL_DESTINATION ${FERROKIN_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/ferrokinConfigVersion.cmake
                                 COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/ferrokinConfig.cmake
              ${PROJECT_BINARY_DIR}/ferrokinConfigVersion.cmake
        DESTINATION ${FERROKIN_CMAKE_DIR})

# The pkg-config file finds the prefix from where it lies, so that an installed
# tree can be moved (or installed with --prefix) and still be found.
file(RELATIVE_PATH FERROKIN_PC_UP /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
string(REGEX REPLACE "/$" "" FERROKIN_PC_UP "${FERROKIN_PC_UP}")
list(TRANSFORM FERROKIN_CXX_RUNTIME PREPEND "-l" OUTPUT_VARIABLE FERROKIN_PC_RUNTIME)
list(JOIN FERROKIN_PC_RUNTIME " " FERROKIN_PC_RUNTIME)
configure_file(cmake/ferrokin.pc.in ${PROJECT_BINARY_DIR}/ferrokin.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/ferrokin.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

set(installed_programs ferrokin3 ferrokin4)
if(FERROKIN_WITH_CLI)
  list(APPEND installed_programs ferrokin)
endif()
install(TARGETS ${installed_programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The programs' debugging information, most of their size, serves the build
# folder; the installed programs go without it (the code stays as built).
if(CMAKE_STRIP)
  foreach(program IN LISTS installed_programs)
    install(CODE "execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-debug
      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:${program}>\"
      COMMAND_ERROR_IS_FATAL ANY)")
  endforeach()
endif()

set(FERROKIN_MAN1 ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES docs/man/ferrokin3.1 docs/man/ferrokin4.1 DESTINATION ${FERROKIN_MAN1})
if(FERROKIN_WITH_CLI)
  install(FILES ${PROJECT_BINARY_DIR}/ferrokin.1 DESTINATION ${FERROKIN_MAN1})
endif()
