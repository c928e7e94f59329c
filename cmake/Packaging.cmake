# Packages: a .deb on Linux, a .zip of the executable for Windows.

set(CPACK_PACKAGE_NAME cialo)
set(CPACK_PACKAGE_VENDOR "${CIALO_AUTHOR}")
set(CPACK_PACKAGE_CONTACT "${CIALO_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "children's program naming the parts of the body in Polish")
set(CPACK_PACKAGE_HOMEPAGE_URL "${CIALO_WEB_ADDRESS}")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
set(CPACK_STRIP_FILES ON)
# Read by cpack before each generator: the sources' time stamped into every
# package, so that every build of a commit gives the same bytes, and the
# installer's name, cialo-VERSION-ARCH-setup.exe, beside the ZIP.
set(CPACK_CIALO_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/CPackPerGenerator.cmake)
# And around each generator's run: the staged files' modes whatever the umask;
# the builder's owner and group out of the ZIPs.
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/StagingModes.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/ZipOwners.cmake)

if(CIALO_BACKEND STREQUAL "win32")
  # With Windows line ends, which every Notepad shows as lines.
  configure_file(${PROJECT_SOURCE_DIR}/resources/windows/README.txt
                 ${CMAKE_BINARY_DIR}/packaging/README.txt @ONLY NEWLINE_STYLE CRLF)
  install(FILES ${CMAKE_BINARY_DIR}/packaging/README.txt DESTINATION .)
  # The licence of the program and the notices of the run-time linked into it:
  # mingw-w64's, winpthreads' among them, and GCC's, whose runtime library
  # exception covers libstdc++ and libgcc. As the toolchain's packages ship them.
  set(CIALO_MINGW_NOTICES /usr/share/doc/mingw-w64-common/copyright CACHE FILEPATH
      "The notices of the mingw-w64 run-time and winpthreads")
  set(CIALO_GCC_RUNTIME_NOTICES /usr/share/doc/gcc-mingw-w64-base/copyright CACHE FILEPATH
      "The notices of GCC's run-time libraries, with the GCC Runtime Library Exception")
  set(licenses
      cialo.txt ${PROJECT_SOURCE_DIR}/LICENSE
      mingw-w64.txt ${CIALO_MINGW_NOTICES}
      gcc-runtime.txt ${CIALO_GCC_RUNTIME_NOTICES})
  while(licenses)
    list(POP_FRONT licenses name from)
    if(NOT EXISTS ${from})
      message(FATAL_ERROR "${from} is missing: the Windows packages ship it as licenses/${name}")
    endif()
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${from})
    file(READ ${from} text)
    string(REPLACE "\r\n" "\n" text "${text}")
    string(REPLACE "\n" "\r\n" text "${text}")
    file(WRITE ${CMAKE_BINARY_DIR}/packaging/licenses/${name} "${text}")
    install(FILES ${CMAKE_BINARY_DIR}/packaging/licenses/${name} DESTINATION licenses)
  endwhile()
  # Signed, when a certificate and its key are given: the program in every
  # package, the installer and its uninstaller (cmake/Sign.cmake).
  set(CIALO_SIGNING_CERTIFICATE "" CACHE FILEPATH
      "A PEM certificate (chain) to sign the Windows programs and installers with; none: unsigned")
  set(CIALO_SIGNING_KEY "" CACHE FILEPATH "The PEM private key of CIALO_SIGNING_CERTIFICATE")
  set(CIALO_SIGNING_TIMESTAMP_URL "" CACHE STRING
      "An RFC 3161 timestamp server to countersign the signatures; none by default")
  if(CIALO_SIGNING_CERTIFICATE OR CIALO_SIGNING_KEY)
    if(NOT EXISTS "${CIALO_SIGNING_CERTIFICATE}" OR NOT EXISTS "${CIALO_SIGNING_KEY}")
      message(FATAL_ERROR "Signing needs both CIALO_SIGNING_CERTIFICATE and CIALO_SIGNING_KEY as files")
    endif()
  endif()
  find_program(CIALO_OSSLSIGNCODE osslsigncode)
  if(CIALO_SIGNING_CERTIFICATE AND NOT CIALO_OSSLSIGNCODE)
    message(FATAL_ERROR "Signing needs osslsigncode, which is not installed")
  endif()
  set(CPACK_CIALO_OSSLSIGNCODE "${CIALO_OSSLSIGNCODE}")
  set(CPACK_CIALO_CMAKE "${CMAKE_COMMAND}")
  set(CPACK_CIALO_SIGNING_CERTIFICATE "${CIALO_SIGNING_CERTIFICATE}")
  set(CPACK_CIALO_SIGNING_KEY "${CIALO_SIGNING_KEY}")
  set(CPACK_CIALO_SIGNING_TIMESTAMP_URL "${CIALO_SIGNING_TIMESTAMP_URL}")
  list(PREPEND CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/SignStaged.cmake)

  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME ${CIALO_WINDOWS_ARCH})
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
  include(${CMAKE_CURRENT_LIST_DIR}/nsis/Installer.cmake)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION education)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CIALO_MAINTAINER}")
  # The summary above is the synopsis; this is the extended description, one
  # string of lines (a list here would be joined with semicolons).
  string(JOIN "\n" CPACK_DEBIAN_PACKAGE_DESCRIPTION
         "A simple figure stands on a green background. When a child presses its"
         "head, neck, trunk, an arm or a leg, the Polish name of that part appears"
         "beside it and a voice says the word."
         ""
         "At start a welcome panel with the maker's logo and web link covers the"
         "figure, and on it the voice can be switched off. The program needs no"
         "network connection and keeps no settings.")
  # The libraries it links are found by dpkg-shlibdeps. Qt's Wayland plugin and
  # the sound server's client library are opened at run time, where shlibdeps
  # cannot see them, so their packages are named; the X11 plugin, the fallback,
  # comes with libqt6gui6, which shlibdeps finds.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-wayland, libpulse0")
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation, pulseaudio | pipewire-pulse")
  list(APPEND CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/DebMemberModes.cmake)
endif()

include(CPack)
