# The shape of the project's own targets.
#
# quendle_build_options carries the warnings and the exact floating-point rules
# (the effects depend on exact rounding: no contraction into fused multiply-adds,
# no re-association). Every target of ours links it privately, so a host that
# adds the project keeps its own flags.
add_library(quendle_build_options INTERFACE)
target_compile_options(quendle_build_options INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -ffp-contract=off -fno-fast-math)
if(QUENDLE_SANITIZE)
  target_compile_options(quendle_build_options INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(quendle_build_options INTERFACE -fsanitize=address,undefined)
endif()
if(QUENDLE_THREAD_SANITIZE)
  target_compile_options(quendle_build_options INTERFACE -fsanitize=thread)
  target_link_options(quendle_build_options INTERFACE -fsanitize=thread)
endif()

# Internal headers are named from src/ ("surface/raster/RowOps.h"); the
# libraries see their own privately, and the tests, benchmarks and fuzz targets
# ask for them through this target. Never installed.
add_library(quendle_internals INTERFACE)
target_include_directories(quendle_internals INTERFACE ${PROJECT_SOURCE_DIR}/src)

include(GenerateExportHeader)

# quendle_library(NAME EXPORT_NAME SOURCES...)
# A library of the installed package, in the current directory: its public
# headers are the ones below include/ (named "quendle/..."), installed as they
# are named; quendle::EXPORT_NAME is its name in a host, in the tree and
# installed alike. Static or shared as BUILD_SHARED_LIBS says. Its symbols are
# hidden but for what the public headers mark with the library's export macro
# (QUENDLE_EXPORT for the component, QUENDLE_<EXPORT_NAME>_EXPORT for the
# others), from the generated quendle/[EXPORT_NAME/]Export.h.
function(quendle_library name export_name)
  add_library(${name} ${ARGN})
  if(export_name STREQUAL "quendle")
    set(export_base QUENDLE)
    set(export_header quendle/Export.h)
  else()
    string(TOUPPER "QUENDLE_${export_name}" export_base)
    set(export_header quendle/${export_name}/Export.h)
  endif()
  generate_export_header(${name} BASE_NAME ${export_base}
    EXPORT_FILE_NAME ${CMAKE_CURRENT_BINARY_DIR}/include/${export_header})
  target_sources(${name} PUBLIC FILE_SET HEADERS BASE_DIRS ${CMAKE_CURRENT_BINARY_DIR}/include
    FILES ${CMAKE_CURRENT_BINARY_DIR}/include/${export_header})
  add_library(quendle::${export_name} ALIAS ${name})
  file(GLOB_RECURSE public_headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/include/*.h)
  target_sources(${name} PUBLIC FILE_SET HEADERS
    BASE_DIRS ${CMAKE_CURRENT_SOURCE_DIR}/include ${CMAKE_CURRENT_BINARY_DIR}/include
    FILES ${public_headers})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src)
  target_compile_features(${name} PUBLIC cxx_std_20)
  target_link_libraries(${name} PRIVATE $<BUILD_INTERFACE:quendle_build_options>)
  set_target_properties(${name} PROPERTIES
    EXPORT_NAME ${export_name}
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    VERSION ${PROJECT_VERSION}
    SOVERSION ${PROJECT_VERSION_MAJOR})
  set_property(GLOBAL APPEND PROPERTY QUENDLE_LIBRARIES ${name})
endfunction()

# A program or in-tree library of ours (tools, demo, tests, benchmarks): the
# same warnings and floating-point rules, and the public interface's short
# names (TQuendle for quendle::TQuendle) in every file, as
# quendle/ShortNames.h gives them to a host that includes it.
function(quendle_target_options name)
  target_link_libraries(${name} PRIVATE quendle_build_options)
  target_compile_options(${name} PRIVATE
    -include ${PROJECT_SOURCE_DIR}/src/base/include/quendle/ShortNames.h)
  target_compile_features(${name} PUBLIC cxx_std_20)
endfunction()
