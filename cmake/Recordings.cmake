# The recordings, read from their one list: CIALO_RECORDINGS holds the resource
# names, CIALO_RECORDING_FILES the files, in the list's order.
set(CIALO_RECORDING_LIST ${PROJECT_SOURCE_DIR}/resources/sounds/recordings.txt)
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${CIALO_RECORDING_LIST})
file(STRINGS ${CIALO_RECORDING_LIST} lines ENCODING UTF-8 REGEX "^[a-z]+\\|")
set(CIALO_RECORDINGS "")
set(CIALO_RECORDING_FILES "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE "\\|.*" "" name "${line}")
  list(APPEND CIALO_RECORDINGS ${name})
  list(APPEND CIALO_RECORDING_FILES ${PROJECT_SOURCE_DIR}/resources/sounds/${name}.wav)
endforeach()
