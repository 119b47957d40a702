# The Debian package (cpack -G DEB in the build directory): everything the
# install rules put in place, that is the programs with their manual pages,
# bash completion and the sample show's bitmaps, the frei0r plugins, and the
# libraries with their headers, CMake package and pkg-config file.
#
# dpkg-shlibdeps finds the libraries the programs link. Named here is what it
# cannot see: the caption's preferred font, and what a host that links the
# static libraries needs (FreeType's and fontconfig's development files, which
# quendle.pc requires, and pkg-config). A part of the project that installs
# files with needs of its own appends Debian package names to the global
# properties QUENDLE_DEB_DEPENDS or QUENDLE_DEB_RECOMMENDS before this file is
# included (it is included last).
set_property(GLOBAL APPEND PROPERTY QUENDLE_DEB_RECOMMENDS
  fonts-ipafont-gothic bash-completion libfreetype-dev libfontconfig-dev pkg-config)
get_property(deb_depends GLOBAL PROPERTY QUENDLE_DEB_DEPENDS)
get_property(deb_recommends GLOBAL PROPERTY QUENDLE_DEB_RECOMMENDS)
list(JOIN deb_depends ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
list(JOIN deb_recommends ", " CPACK_DEBIAN_PACKAGE_RECOMMENDS)

# Debian keeps a package's licence in /usr/share/doc/PACKAGE/copyright, in its
# machine-readable form; the MIT licence is "Expat" there. Its text is the
# LICENSE file's, each line indented by one space and blank lines written " .".
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence_text)
string(STRIP "${licence_text}" licence_text)
string(REPLACE "\n" "\n " licence_text "${licence_text}")
set(licence_text " ${licence_text}\n")
foreach(run 1 2)  # twice: the first pass leaves every other line of a blank run
  string(REPLACE "\n \n" "\n .\n" licence_text "${licence_text}")
endforeach()
file(WRITE ${PROJECT_BINARY_DIR}/copyright
  "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
  "Upstream-Name: quendle\n\n"
  "Files: *\n"
  "Copyright: 2026 The quendle developers\n"
  "License: Expat\n"
  "${licence_text}")
install(FILES ${PROJECT_BINARY_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quendle)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quendle)
set(CPACK_PACKAGE_VENDOR "The quendle developers")
set(CPACK_PACKAGE_CONTACT "The quendle developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "transition-effect component TQuendle, its programs and libraries")
# CPack indents the lines itself, under the summary.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "The component plays one of twenty animated transitions with a picture. This
package holds the quendle command-line runner (run, trace, export, sheet,
slideshow), the slideshow viewer quendle-show, the demonstration program
Project1, their manual pages and bash completion, the frei0r plugins (one
transition per effect, for MLT and GStreamer) when the build has them, and
the static libraries with their headers, CMake package and pkg-config file.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
