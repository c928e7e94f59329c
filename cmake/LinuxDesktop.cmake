# The program's place on a Linux desktop: menu entry, software-centre metadata
# and the icon in the hicolor theme, all from the same artwork as the window icon.
include(GNUInstallDirs)

set(CIALO_APP_ID "org.example.cialo" CACHE STRING
    "Reverse-DNS identifier of the desktop entry and the AppStream component")
set(CIALO_SCREENSHOT_URL "${CIALO_WEB_ADDRESS}/cialo/screenshot.png" CACHE STRING
    "Where software centres find the program's screenshot")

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
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
