# The program's place on a Linux desktop: menu entry, software-centre metadata
# and the icon in the hicolor theme, all from the same artwork as the window
# icon; and its documents.
include(GNUInstallDirs)

set(CIALO_SCREENSHOT_URL "${CIALO_WEB_ADDRESS}/cialo/screenshot.png" CACHE STRING
    "Where software centres find the program's screenshot")

# The release notes: NEWS, as the Debian changelog and the AppStream releases.
include(${CMAKE_CURRENT_LIST_DIR}/ReleaseNotes.cmake)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/NEWS)
set(doc_dir ${CMAKE_CURRENT_BINARY_DIR}/doc)
cialo_release_notes(${PROJECT_SOURCE_DIR}/NEWS ${PROJECT_VERSION} "${CIALO_MAINTAINER}"
                    ${doc_dir}/changelog CIALO_APPSTREAM_RELEASES)

# The maker, as AppStream names developers: the reverse-DNS name of the desktop
# entry without the program's own part.
string(REGEX REPLACE "\\.[^.]+$" "" CIALO_DEVELOPER_ID "${CIALO_APP_ID}")

set(desktop_dir ${CMAKE_CURRENT_BINARY_DIR}/desktop)
configure_file(${PROJECT_SOURCE_DIR}/resources/linux/cialo.desktop.in
               ${desktop_dir}/${CIALO_APP_ID}.desktop @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/resources/linux/cialo.metainfo.xml.in
               ${desktop_dir}/${CIALO_APP_ID}.metainfo.xml @ONLY)

install(FILES ${desktop_dir}/${CIALO_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${desktop_dir}/${CIALO_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 16 32 48 64 128 256)
  install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/cialo-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME ${CIALO_APP_ID}.png)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/resources/artwork/cialo.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${CIALO_APP_ID}.svg)

# Its documents as Debian keeps them: the machine-readable copyright (which
# holds the license), the changelog and the manual page, both compressed.
find_program(CIALO_GZIP gzip REQUIRED)
configure_file(${PROJECT_SOURCE_DIR}/resources/linux/copyright.in ${doc_dir}/copyright @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/resources/linux/cialo.1.in ${doc_dir}/cialo.1 @ONLY)
# -n: no name or time stamp in the archive, so the same text gives the same bytes.
add_custom_command(
  OUTPUT ${doc_dir}/changelog.gz ${doc_dir}/cialo.1.gz
  COMMAND ${CIALO_GZIP} -9nkf ${doc_dir}/changelog ${doc_dir}/cialo.1
  DEPENDS ${doc_dir}/changelog ${doc_dir}/cialo.1
  COMMENT "Compressing the changelog and the manual page"
  VERBATIM)
add_custom_target(cialo_documents ALL DEPENDS ${doc_dir}/changelog.gz ${doc_dir}/cialo.1.gz)
install(FILES ${doc_dir}/copyright ${doc_dir}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${doc_dir}/cialo.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/resources/linux/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME cialo)
