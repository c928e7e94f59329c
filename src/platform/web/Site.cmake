# The page around the program, beside cialo.js and cialo.wasm: its document,
# style, manifest, icons and service worker. The worker's cache is named after
# all the files it keeps, so that a new build replaces what an old one cached.
set(site_dir ${CMAKE_CURRENT_LIST_DIR}/site)
add_custom_command(TARGET cialo POST_BUILD
  COMMAND ${CMAKE_COMMAND} -DSITE=${site_dir} -DICONS=${PROJECT_SOURCE_DIR}/resources/icons
          -DOUT=$<TARGET_FILE_DIR:cialo> -P ${CMAKE_CURRENT_LIST_DIR}/lay-out-site.cmake
  COMMENT "Laying out the page"
  VERBATIM)
# A change of the page's own files lays it out again, as one of the script's does.
set_property(TARGET cialo APPEND PROPERTY LINK_DEPENDS ${CIALO_WEB_LIBRARIES} ${CMAKE_CURRENT_LIST_DIR}/start.js
  ${site_dir}/index.html ${site_dir}/cialo.css ${site_dir}/manifest.webmanifest
  ${site_dir}/service-worker.js ${CMAKE_CURRENT_LIST_DIR}/lay-out-site.cmake)

# Installed, the page is a folder of its own, "cialo", holding what a web
# server serves and nothing else.
set(site_out $<TARGET_FILE_DIR:cialo>)
install(FILES ${site_out}/cialo.js ${site_out}/cialo.wasm ${site_out}/index.html
              ${site_out}/cialo.css ${site_out}/manifest.webmanifest ${site_out}/service-worker.js
        DESTINATION cialo)
install(DIRECTORY ${site_out}/icons DESTINATION cialo)
