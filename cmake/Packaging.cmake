# Packages: a .deb on Linux, a .zip of the executable for Windows.
set(CIALO_MAINTAINER "cialo developers <cialo@example.org>" CACHE STRING
    "Who answers for the packages: a name and an e-mail address")

set(CPACK_PACKAGE_NAME cialo)
set(CPACK_PACKAGE_VENDOR "${CIALO_AUTHOR}")
set(CPACK_PACKAGE_CONTACT "${CIALO_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Names the parts of the human body in Polish, for children")
set(CPACK_PACKAGE_HOMEPAGE_URL "${CIALO_WEB_ADDRESS}")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
set(CPACK_STRIP_FILES ON)

if(CIALO_BACKEND STREQUAL "win32")
  # With Windows line ends, which every Notepad shows as lines.
  configure_file(${PROJECT_SOURCE_DIR}/resources/windows/README.txt
                 ${CMAKE_BINARY_DIR}/packaging/README.txt @ONLY NEWLINE_STYLE CRLF)
  install(FILES ${CMAKE_BINARY_DIR}/packaging/README.txt DESTINATION .)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME ${CIALO_WINDOWS_ARCH})
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION education)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CIALO_MAINTAINER}")
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
      "names the parts of the human body in Polish, for children\n"
      "A simple figure on a green background: pressing its head, neck, trunk,\n"
      "an arm or a leg shows the part's Polish name and speaks the word.")
  # The libraries it links are found by dpkg-shlibdeps. Qt's window-system plugin
  # and the sound server's client library are opened at run time, where
  # shlibdeps cannot see them, so their packages are named.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libpulse0")
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation, pulseaudio | pipewire-pulse")
endif()

include(CPack)
