# Installs the libraries, their public headers (include/quendle/...), the CMake
# package (find_package(quendle)), a pkg-config file and the licence.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(config_dir ${CMAKE_INSTALL_LIBDIR}/cmake/quendle)

# quendle_install_targets(EXPORT_SET TARGET...): the libraries with their
# headers, and their export set as quendle::... targets.
function(quendle_install_targets export_set)
  install(TARGETS ${ARGN}
    EXPORT ${export_set}
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
    FILE_SET HEADERS DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
  install(EXPORT ${export_set} NAMESPACE quendle:: DESTINATION ${config_dir})
endfunction()

quendle_install_targets(quendleTargets quendle quendle_surface quendle_lintdim2 quendle_base
                        quendle_headless)

# The Qt backend is a package of its own export set, so that the main package
# does not need Qt.
if(TARGET quendle_qt)
  quendle_install_targets(quendleQtTargets quendle_qt)
endif()

configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/quendleConfig.cmake.in
  ${PROJECT_BINARY_DIR}/quendleConfig.cmake INSTALL_DESTINATION ${config_dir})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/quendleConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/quendleConfig.cmake
              ${PROJECT_BINARY_DIR}/quendleConfigVersion.cmake
        DESTINATION ${config_dir})

# pkg-config: the prefix is found from the .pc file's own place, so the
# installed tree can move.
file(RELATIVE_PATH pc_prefix_from_pcfiledir
     /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
string(REGEX REPLACE "/$" "" pc_prefix_from_pcfiledir "${pc_prefix_from_pcfiledir}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/quendle.pc.in ${PROJECT_BINARY_DIR}/quendle.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/quendle.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quendle)

# The picture decoders too, a package of their own export set: a host that
# asks for them (COMPONENTS picture) needs the codecs' development files.
if(TARGET quendle_picture)
  quendle_install_targets(quendlePictureTargets quendle_picture)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/quendle-picture.pc.in ${PROJECT_BINARY_DIR}/quendle-picture.pc
                 @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/quendle-picture.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
  set_property(GLOBAL APPEND PROPERTY QUENDLE_DEB_RECOMMENDS
    libjpeg62-turbo-dev libwebp-dev libexif-dev liblcms2-dev libpng-dev libgif-dev)
endif()
